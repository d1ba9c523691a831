/*
 * Keeps one tray icon for a window and turns clicks on it into messages posted to that window. The
 * icon object is made by the first successful Dodaj request, reused while it lasts and destroyed
 * by Usun; Zmien and Usun answer false unless it is visible. Text crosses to the toolkit as UTF-8
 * and comes back in the program's own encoding.
 */
#include "exchange/app/window/IkonaTray.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/windows/Controls.h"

namespace {

// Image 0 of the window's tray images: the system's two arrows of exchange.
QIcon ObrazekTray() {
    QPixmap obraz(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing; the corners outside the
    // rounded square stay transparent.
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 102, 204));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(0, 0, 16, 16, 3, 3);
    p.setPen(QPen(Qt::white, 2));
    // The upper arrow points right and the lower one left, each with half a head.
    p.drawLine(3, 5, 13, 5);
    p.drawLine(10, 2, 13, 5);
    p.drawLine(3, 11, 13, 11);
    p.drawLine(3, 11, 6, 14);
    return QIcon(obraz);
}

QString Qt8(const AnsiString& tekst) { return QString::fromStdString(AnsiToUtf8(tekst)); }

}  // namespace

AnsiString PodpowiedzTray(const AnsiString& NazwaPolacznia) {
    const AnsiString tip = "Kelvora <-> Sklep Internetowy (" + NazwaPolacznia + ")";
    // The fixed text before the name takes 31 characters, so a name of up to 95 fits whole; a
    // longer one loses its end and the closing bracket.
    return tip.substr(0, TrayDlugoscPodpowiedzi);
}

TIkonaTray::TIkonaTray(HWND Okno) : FOkno(Okno) {}

// Defined here, where QSystemTrayIcon is a complete type, as the unique_ptr needs to delete it.
TIkonaTray::~TIkonaTray() = default;

bool TIkonaTray::Obecna() const { return FIkona && FIkona->isVisible(); }

AnsiString TIkonaTray::Podpowiedz() const {
    return FIkona ? Utf8ToAnsi(FIkona->toolTip().toStdString()) : AnsiString();
}

TIkonaTray::TObszar TIkonaTray::Obszar() const {
    if (!Obecna()) return {};
    const QRect r = FIkona->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

bool TIkonaTray::Wykonaj(TOperacjaTrayIkony Operacja, const AnsiString& Podpowiedz) {
    switch (Operacja) {
        case TOperacjaTrayIkony::Dodaj: {
            if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
            if (!FIkona) {
                FIkona = std::make_unique<QSystemTrayIcon>(ObrazekTray());
                // The handle is copied, so the click handler does not depend on this object.
                const HWND okno = FOkno;
                // Connected only when the icon is created, so repeated Dodaj requests do not
                // double the messages. The connection ends with the icon.
                QObject::connect(FIkona.get(), &QSystemTrayIcon::activated, FIkona.get(),
                                 [okno](QSystemTrayIcon::ActivationReason powod) {
                                     if (powod == QSystemTrayIcon::Context)
                                         PostMessage(okno, TrayWiadomosc, TrayIdentyfikator, TrayPrawyPuszczony);
                                     else if (powod == QSystemTrayIcon::Trigger)
                                         PostMessage(okno, TrayWiadomosc, TrayIdentyfikator, TrayLewyPuszczony);
                                 });
            }
            FIkona->setToolTip(Qt8(Podpowiedz));
            FIkona->show();
            // If the icon did not appear, the object is kept and the next Dodaj tries it again.
            return FIkona->isVisible();
        }
        case TOperacjaTrayIkony::Zmien:
            if (!Obecna()) return false;
            FIkona->setIcon(ObrazekTray());
            FIkona->setToolTip(Qt8(Podpowiedz));
            return true;
        case TOperacjaTrayIkony::Usun:
            if (!Obecna()) return false;
            FIkona->hide();
            FIkona.reset();
            return true;
    }
    return false;
}
