// The memo's lines: a view of its text, so the toolkit's editor stays the
// one place the text lives while it has a window.
#include <vector>

#include "platform/Exception.h"
#include "platform/windows/StdCtrls.h"

namespace {

class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo* memo) : FMemo(memo) {}

    AnsiString Get(int index) const override { return Split().at(Checked(index)); }
    int GetCount() const override { return static_cast<int>(Split().size()); }
    void Clear() override { FMemo->SetText(""); }
    void Delete(int index) override {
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
