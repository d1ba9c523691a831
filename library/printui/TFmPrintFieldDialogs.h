#pragma once
// The two small dialogs of the band editor that edit a field's content:
// its text lines and its picture. Each works on a copy and gives it to the
// field only on OK; Cancel, Escape or closing the window leave the field as
// it was. Pictures load and save by the file's extension through the
// platform's picture (BMP and JPEG); a metafile cannot be read yet, and
// that error, like any error of a file, is shown while the dialog stays.

#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

class TMPrintField;
class TScrollBox;

class TFmPrintLines : public TForm {
    BRL_CLASS(TFmPrintLines, TForm)
    explicit TFmPrintLines(TComponent* owner);

    TLabel* LblMemo;
    TMemo* Memo;
    TButton* BtnOK;
    TButton* BtnCancel;

    void MemoKeyDown(TObject* sender, int& key, TShiftState shift);
};

class TFmPrintPicture : public TForm {
    BRL_CLASS(TFmPrintPicture, TForm)
    static constexpr const char* Filter =
        "All (*.jpg;*.jpeg;*.bmp;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.emf;*.wmf|JPEG Image File (*.jpg)|*.jpg|JPEG "
        "Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
    explicit TFmPrintPicture(TComponent* owner);

    TButton* BtnOK;
    TButton* BtnCancel;
    TButton* BtnLoad;
    TButton* BtnSave;
    TButton* BtnClear;
    TScrollBox* SBox;
    TImage* Img;

    void BtnLoadClick(TObject* sender);
    void BtnSaveClick(TObject* sender);
    void BtnClearClick(TObject* sender);
    // The picture changed: the image takes its size.
    void PictureChanged();
};

// True when the operator confirmed with OK (the field then has the new
// lines, and has told of its change even when they are the same).
bool EditFieldLines(TMPrintField* field);
bool EditFieldPicture(TMPrintField* field);
