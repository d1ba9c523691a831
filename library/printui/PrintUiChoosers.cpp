/*
 * Asks the operator for a file, a font or a colour through Qt's dialogs and carries the answer
 * back in the caller's own object. Each chooser first initializes the application, fills the
 * dialog from the value it was given, and writes to that value only after the dialog was accepted.
 * Callers go through the three function variables near the end, which can be replaced. Texts cross
 * between the program's ANSI strings and Qt's through Q and A, and PrintUiQtFilter turns the file
 * filter into Qt's form.
 */
#include "library/printui/PrintUiChoosers.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>

#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/windows/Forms.h"

namespace {

QString Q(const AnsiString& text) { return QString::fromStdString(AnsiToUtf8(text)); }
AnsiString A(const QString& text) { return Utf8ToAnsi(text.toStdString()); }

// Empty parts are kept, so descriptions and patterns stay in step: "a||b" gives "a", "" and "b",
// and an empty text gives one empty part.
std::vector<AnsiString> Split(const AnsiString& text, char separator) {
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
        if (at == AnsiString::npos) return parts;
        start = at + 1;
    }
}

bool ToolkitFileChooser(TPrintUiFileRequest& request) {
    Application->Initialize();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's option is the negative one, hence the reversed flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(Q(request.DefaultExt));
    if (!request.Title.empty()) dialog.setWindowTitle(Q(request.Title));
    dialog.setNameFilters(Q(PrintUiQtFilter(request.Filter)).split("\n", Qt::SkipEmptyParts));
    if (!request.FileName.empty()) dialog.selectFile(Q(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.FileName = A(dialog.selectedFiles().first());
    return true;
}

bool ToolkitFontChooser(TFont& font) {
    Application->Initialize();
    QFont start(Q(font.Name()));
    // Qt refuses a point size of zero or less.
    start.setPointSize(std::max(1, font.Size()));
    start.setBold(font.Style().Contains(fsBold));
    start.setItalic(font.Style().Contains(fsItalic));
    start.setUnderline(font.Style().Contains(fsUnderline));
    start.setStrikeOut(font.Style().Contains(fsStrikeOut));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, QApplication::activeWindow(), QString(),
                                              QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!ok) return false;
    font.SetName(A(chosen.family()));
    font.SetSize(chosen.pointSize());
    TFontStyles style;
    if (chosen.bold()) style.Include(fsBold);
    if (chosen.italic()) style.Include(fsItalic);
    if (chosen.underline()) style.Include(fsUnderline);
    if (chosen.strikeOut()) style.Include(fsStrikeOut);
    font.SetStyle(style);
    return true;
}

bool ToolkitColorChooser(TColor& color, const char* const (&custom)[16]) {
    Application->Initialize();
    for (int i = 0; i < 16; ++i) {
        // "ColorA=RRGGBB"
        const unsigned rgb = static_cast<unsigned>(std::stoul(std::string(custom[i]).substr(7), nullptr, 16));
        QColorDialog::setCustomColor(i, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    // TColor keeps red in its lowest byte, the reverse of the custom colours above, so the shifts
    // differ here and in the result.
    const TColor rgb = ColorToRGB(color);
    const QColor start(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    const QColor chosen =
        QColorDialog::getColor(start, QApplication::activeWindow(), QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return false;
    color = static_cast<TColor>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    return true;
}

}  // namespace

std::function<bool(TPrintUiFileRequest& request)> PrintUiFileChooser = ToolkitFileChooser;
std::function<bool(TFont& font)> PrintUiFontChooser = ToolkitFontChooser;
std::function<bool(TColor& color, const char* const (&custom)[16])> PrintUiColorChooser = ToolkitColorChooser;

AnsiString PrintUiQtFilter(const AnsiString& filter) {
    const std::vector<AnsiString> parts = Split(filter, '|');
    AnsiString result;
    // Takes the parts in pairs and leaves out a description without a pattern at the end.
    // "Text|*.txt;*.prn" becomes "Text (*.txt *.prn)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        AnsiString patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        if (!result.empty()) result += "\n";
        result += parts[i] + " (" + patterns + ")";
    }
    return result;
}
