select top 1 D.DokId, isnull(T.Tekst, '') from Dok D with (nolock) where D.Zmiana >= '2026/01/01 00:00:00' and [T].x = getdate() -- top 1
