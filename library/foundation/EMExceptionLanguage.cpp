// The one process-wide language switch of the library's texts, exported as
// data so that a plug-in can set it for the texts it asks the library for.
int BrasselLanguagePlaceholder = 0;
