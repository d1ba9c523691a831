// The memo's lines: a view of its text, so the toolkit's editor stays the
// one place the text lives while it has a window.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "platform/Exception.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/detail/WindowBridge_p.h"

namespace {

class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo* memo) : FMemo(memo) {}

    AnsiString Get(int index) const override {
        if (QPlainTextEdit* edit = Editor()) {
            if (index < 0 || index >= BlockLines(edit)) throw EListError(u"List index out of bounds");
            QString line = edit->document()->findBlockByNumber(index).text();
            if (line.endsWith(u'\r')) line.chop(1);
            return brassel_windows_detail::FromQt(line);
        }
        return Split().at(Checked(index));
    }
    int GetCount() const override {
        if (QPlainTextEdit* edit = Editor()) return BlockLines(edit);
        return static_cast<int>(Split().size());
    }
    void Clear() override { FMemo->SetText(""); }
    // A log adds at the end and drops its first line: both go straight to
    // the editor's blocks, so neither costs the whole text.
    int Add(const AnsiString& s) override {
        QPlainTextEdit* edit = Editor();
        if (!edit || s.find_first_of("\r\n") != AnsiString::npos) return TStrings::Add(s);
        const int count = BlockLines(edit);
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        if (count > 0 && !edit->document()->lastBlock().text().isEmpty()) cursor.insertBlock();
        cursor.insertText(brassel_windows_detail::ToQt(s));
        return count;
    }
    void Delete(int index) override {
        if (QPlainTextEdit* edit = Editor(); edit && index == 0 && BlockLines(edit) > 1) {
            QTextCursor cursor(edit->document()->firstBlock());
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;
        }
        std::vector<AnsiString> lines = Split();
        lines.erase(lines.begin() + Checked(index));
        Join(lines);
    }
    void Insert(int index, const AnsiString& s) override {
        std::vector<AnsiString> lines = Split();
        if (index < 0 || index > static_cast<int>(lines.size())) throw EListError(u"List index out of bounds");
        lines.insert(lines.begin() + index, s);
        Join(lines);
    }
    void Put(int index, const AnsiString& s) override {
        std::vector<AnsiString> lines = Split();
        lines.at(Checked(index)) = s;
        Join(lines);
    }

private:
    QPlainTextEdit* Editor() const { return dynamic_cast<QPlainTextEdit*>(FMemo->Widget()); }
    // The lines as Split counts them: none in an empty text, no empty last
    // line after a final line break.
    static int BlockLines(QPlainTextEdit* edit) {
        const QTextDocument* doc = edit->document();
        if (doc->isEmpty()) return 0;
        return doc->blockCount() - (doc->lastBlock().text().isEmpty() ? 1 : 0);
    }
    size_t Checked(int index) const {
        if (index < 0 || index >= GetCount()) throw EListError(u"List index out of bounds");
        return static_cast<size_t>(index);
    }
    // An empty text has no lines; a text ending in a line break has no
    // empty last line.
    std::vector<AnsiString> Split() const {
        const AnsiString text = FMemo->Text();
        std::vector<AnsiString> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == AnsiString::npos) end = text.size();
            size_t stop = end;
            if (stop > start && text[stop - 1] == '\r') --stop;
            lines.push_back(text.substr(start, stop - start));
            start = end + 1;
        }
        return lines;
    }
    void Join(const std::vector<AnsiString>& lines) {
        AnsiString text;
        for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
        FMemo->SetText(text);
    }

    TMemo* FMemo;
};

}  // namespace

TStrings* TMemo::Lines() const {
    if (!FLines) FLines = std::make_unique<TMemoLines>(const_cast<TMemo*>(this));
    return FLines.get();
}
