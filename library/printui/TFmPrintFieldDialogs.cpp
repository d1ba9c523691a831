/*
 * Builds and runs two modal dialogs, one for the text lines of a print field and one for its
 * picture. EditFieldLines and EditFieldPicture create the form, fill its memo or image from the
 * field, and write back only when ShowModal returns mrOk, so buttons and key handlers touch the
 * form's copy alone. In the picture dialog a change handler on the image's picture resizes the
 * image, so loading and clearing need no layout code of their own. Captions are chosen between
 * Polish and English once, while the form is being built.
 */
#include "library/printui/TFmPrintFieldDialogs.h"

#include <memory>

#include "library/foundation/EMException.h"
#include "library/print/TMPrintField.h"
#include "library/printui/PrintUiChoosers.h"
#include "platform/windows/ScrollBox.h"

namespace {

// Language 1 gives English texts; every other value falls back to Polish.
bool English() { return EMException::Language == 1; }
AnsiString Text(const char* polish, const char* english) { return English() ? Ansi(english) : Ansi(polish); }

// The form is both owner and parent, so the button is freed with it and the caller keeps only a
// plain pointer.
TButton* MakeButton(TForm* form, int left, int top, int width, int height, const AnsiString& caption) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(left, top, width, height);
    button->SetCaption(caption);
    button->SetTabStop(true);
    return button;
}

// Runs before any child is placed, because anchored children keep their distances to this client
// size. Scaling is off, so the fixed pixel coordinates of the constructors hold as written.
void DialogLook(TForm* form, const AnsiString& caption, int width, int height) {
    form->SetCaption(caption);
    form->SetBorderStyle(bsSingle);
    form->SetBorderIcons(1u << biSystemMenu);
    form->SetPosition(poScreenCenter);
    form->SetScaled(false);
    form->Font()->SetName("MS Sans Serif");
    form->SetClientWidth(width);
    form->SetClientHeight(height);
}

}  // namespace

TFmPrintLines::TFmPrintLines(TComponent* owner) : TForm(owner) {
    DialogLook(this, Text("Edytor linii pola wydruku", "Print Field text editor"), 492, 240);
    Constraints()->SetMinWidth(400);
    Constraints()->SetMinHeight(200);
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetBounds(8, 24, 476, 169);
    // With a client width of 492, 8 + 476 leaves a right margin of 8, which the anchors keep when
    // the form grows.
    Memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    Memo->Font()->SetName("Courier New");
    Memo->Font()->SetHeight(-13);
    Memo->SetScrollBars(ssBoth);
    Memo->SetTabStop(true);
    Memo->OnKeyDown = [this](TObject* s, int& key, TShiftState shift) { MemoKeyDown(s, key, shift); };
    LblMemo = new TLabel(this);
    LblMemo->SetParent(this);
    LblMemo->SetBounds(8, 4, 105, 16);
    LblMemo->SetCaption(Text("&Edycja linii tekstu:", "&Lin&es of text:"));
    LblMemo->SetFocusControl(Memo);
    BtnOK = MakeButton(this, 72, 200, 81, 33, "&OK");
    BtnOK->SetAnchors(TAnchors{akLeft, akBottom});
    BtnOK->SetDefault(true);
    BtnOK->SetModalResult(mrOk);
    BtnCancel = MakeButton(this, 339, 200, 81, 33, Text("&Anuluj", "&Cancel"));
    BtnCancel->SetAnchors(TAnchors{akRight, akBottom});
    BtnCancel->SetCancel(true);
    BtnCancel->SetModalResult(mrCancel);
    SetActiveControl(Memo);
}

void TFmPrintLines::MemoKeyDown(TObject*, int& key, TShiftState shift) {
    // Only a bare Escape cancels; with Shift, Ctrl or Alt the key goes on to the memo untouched.
    if (key != VK_ESCAPE || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    SetModalResult(mrCancel);
    // Zeroing the key marks it as used, so it is not processed further.
    key = 0;
}

bool EditFieldLines(TMPrintField* field) {
    if (!field) return false;
    // The form has no owner, so the unique_ptr alone frees it, on Cancel and on an exception too.
    auto form = std::make_unique<TFmPrintLines>(nullptr);
    form->Memo->Lines()->Assign(field->GetLines());
    if (form->ShowModal() != mrOk) return false;
    field->SetLines(form->Memo->Lines());
    return true;
}

TFmPrintPicture::TFmPrintPicture(TComponent* owner) : TForm(owner) {
    DialogLook(this, Text("Edytor grafiki w polu wydruku", "Print Field Graphics editor"), 344, 239);
    BtnOK = MakeButton(this, 248, 16, 89, 33, "&OK");
    BtnOK->SetDefault(true);
    BtnOK->SetModalResult(mrOk);
    BtnCancel = MakeButton(this, 248, 56, 89, 33, Text("&Anuluj", "&Cancel"));
    BtnCancel->SetCancel(true);
    BtnCancel->SetModalResult(mrCancel);
    BtnLoad = MakeButton(this, 248, 112, 89, 33, Text("&Wczytaj z pliku", "&Load from file"));
    BtnLoad->OnClick = [this](TObject* s) { BtnLoadClick(s); };
    BtnSave = MakeButton(this, 248, 152, 89, 33, Text("&Zapisz do pliku", "&Save to file"));
    BtnSave->OnClick = [this](TObject* s) { BtnSaveClick(s); };
    BtnClear = MakeButton(this, 248, 192, 89, 33, Text("&Czyść", "Cl&ear"));
    BtnClear->OnClick = [this](TObject* s) { BtnClearClick(s); };
    SBox = new TScrollBox(this);
    SBox->SetParent(this);
    SBox->SetBounds(8, 8, 233, 225);
    SBox->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    SBox->SetColor(clWindow);
    Img = new TImage(this);
    Img->SetParent(SBox);
    // Starts with no size; PictureChanged gives it the picture's size, so the handler must be
    // connected before EditFieldPicture assigns the field's picture.
    Img->SetBounds(0, 0, 0, 0);
    Img->Picture()->OnChange = [this](TObject*) { PictureChanged(); };
}

// The scroll range is renewed after the new bounds because it depends on them. The explicit
// Invalidate covers a new picture of the same size, where the bounds do not change.
void TFmPrintPicture::PictureChanged() {
    Img->SetBounds(Img->Left(), Img->Top(), Img->Picture()->Width(), Img->Picture()->Height());
    SBox->UpdateScrollRange();
    Img->Invalidate();
}

void TFmPrintPicture::BtnLoadClick(TObject*) {
    TPrintUiFileRequest request;
    request.Filter = Filter;
    request.FileMustExist = true;
    // An unset chooser counts as a cancelled one: the picture stays as it is.
    if (!PrintUiFileChooser || !PrintUiFileChooser(request)) return;
    Img->Picture()->LoadFromFile(request.FileName);
}

void TFmPrintPicture::BtnSaveClick(TObject*) {
    const TGraphic* graphic = Img->Picture()->Graphic();
    // Without a picture there is nothing to write, so the chooser is not even opened.
    if (!graphic || graphic->Empty()) return;
    TPrintUiFileRequest request;
    request.Save = true;
    request.Filter = Filter;
    request.OverwritePrompt = true;
    if (!PrintUiFileChooser || !PrintUiFileChooser(request)) return;
    Img->Picture()->SaveToFile(request.FileName);
}

// Empties only the dialog's image; the field loses its picture when OK is pressed.
void TFmPrintPicture::BtnClearClick(TObject*) { Img->Picture()->SetGraphic(nullptr); }

bool EditFieldPicture(TMPrintField* field) {
    if (!field) return false;
    auto form = std::make_unique<TFmPrintPicture>(nullptr);
    form->Img->Picture()->Assign(field->Picture());
    if (form->ShowModal() != mrOk) return false;
    field->SetPicture(form->Img->Picture());
    return true;
}
