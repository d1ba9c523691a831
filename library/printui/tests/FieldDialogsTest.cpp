// The field text and picture dialogs and the band save and load dialog:
// nothing reaches the field or the file before OK, pictures load by their
// extension, and bands go to and come from real project files.
#include <QApplication>
#include <QTimer>
#include <QVariant>

#include <fstream>

#include "library/foundation/EMException.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintProject.h"
#include "library/printui/PrintUiChoosers.h"
#include "library/printui/TFmMPrintSaveAs.h"
#include "library/printui/TFmPrintFieldDialogs.h"
#include "library/printui/tests/PrintUiTestSupport.h"

using namespace printui_test;

namespace {

// The form whose modal loop runs now, found through the toolkit's modal
// window rather than through the focus, which a program's first window may
// not have yet on the offscreen platform.
TCustomForm* RunningModalForm() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return nullptr;
    const QVariant handle = modal->property("brlHandle");
    TWinControl* control = handle.isValid() ? FindControl(static_cast<HWND>(handle.toULongLong())) : nullptr;
    auto* form = dynamic_cast<TCustomForm*>(control);
    return form && form->Modal() ? form : nullptr;
}

// Runs `step` on the modal form of class Form once its loop runs; asks
// again on each later turn of the loop until then. A busy machine can take
// a while to show the form, so the turns are many; when they run out,
// whatever modal form is up is cancelled, so a missing form fails the test
// instead of leaving its loop waiting for ever.
template <class Form>
void OnModal(std::function<void(Form*)> step, int turns = 2000) {
    // A timer needs the toolkit's application, which a test whose first
    // window is this modal one has not started yet.
    Application->Initialize();
    QTimer::singleShot(5, [step, turns] {
        if (auto* form = dynamic_cast<Form*>(RunningModalForm())) return step(form);
        if (turns > 0) return OnModal<Form>(step, turns - 1);
        ADD_FAILURE() << "no modal form";
        if (TCustomForm* modal = RunningModalForm()) modal->SetModalResult(mrCancel);
    });
}

// The file chooser answers with `file`, or as closed without a choice.
struct TScriptedChooser {
    explicit TScriptedChooser(std::string file) : Saved(PrintUiFileChooser) {
        PrintUiFileChooser = [file](TPrintUiFileRequest& request) {
            if (file.empty()) return false;
            request.FileName = file;
            return true;
        };
    }
    ~TScriptedChooser() { PrintUiFileChooser = Saved; }
    std::function<bool(TPrintUiFileRequest&)> Saved;
};

class FieldDialogs : public TWindowsTest {
protected:
    std::unique_ptr<TMPrintBand> Band = MakeBand(1, 1);
    TMPrintField* Field = AddField(Band.get(), 0, 0, 0, 0, "one\ntwo");
};

}  // namespace

TEST_F(FieldDialogs, LinesChangeOnlyOnOkAndOkAlwaysNotifies) {
    EXPECT_FALSE(EditFieldLines(nullptr));
    struct TCase {
        int Result;
        bool Expected;
        const char* Lines;
    };
    const TCase cases[] = {{mrCancel, false, "one\ntwo"}, {mrOk, true, "one\ntwo"}};
    for (const TCase& c : cases) {
        OnModal<TFmPrintLines>([&](TFmPrintLines* form) {
            form->Memo->SetText("changed");
            if (c.Result == mrOk) form->Memo->SetText("one\ntwo");
            form->SetModalResult(c.Result);
        });
        Band->SetModified(false);
        EXPECT_EQ(EditFieldLines(Field), c.Expected);
        EXPECT_EQ(LinesOf(*Field->GetLines()), (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(Band->Modified(), c.Expected) << "OK with the same text still tells of a change";
    }
}

TEST_F(FieldDialogs, EscapeInTheMemoCancelsButShiftEscapeDoesNot) {
    TFmPrintLines form(nullptr);
    struct TCase {
        TShiftState Shift;
        int Result;
    };
    const TCase cases[] = {{{}, mrCancel}, {{ssShift}, mrNone}, {{ssCtrl}, mrNone}};
    for (const TCase& c : cases) {
        form.SetModalResult(mrNone);
        int key = VK_ESCAPE;
        form.MemoKeyDown(form.Memo, key, c.Shift);
        EXPECT_EQ(form.ModalResult(), c.Result);
        EXPECT_EQ(key, c.Result == mrCancel ? 0 : VK_ESCAPE) << "the key is consumed only when it cancels";
    }
}

TEST_F(FieldDialogs, PicturesLoadByExtensionAndClearLeavesNone) {
    TBitmap bitmap(4, 3);
    const std::string bmp = Folder / "p.bmp", jpg = Folder / "p.jpg", emf = Folder / "p.emf";
    bitmap.SaveToFile(bmp);
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    jpeg.SaveToFile(jpg);
    std::ofstream(emf) << "not read";

    TFmPrintPicture form(nullptr);
    for (const std::string& file : {bmp, jpg}) {
        TScriptedChooser chooser(file);
        form.BtnLoadClick(nullptr);
        ASSERT_NE(form.Img->Picture()->Graphic(), nullptr) << file;
        EXPECT_EQ(form.Img->Picture()->Width(), 4);
        EXPECT_EQ(form.Img->Width(), 4) << "the image takes the picture's size";
    }
    EXPECT_STREQ(form.Img->Picture()->Graphic()->ClassName(), "TJPEGImage");
    {
        TScriptedChooser chooser(emf);
        EXPECT_THROW(form.BtnLoadClick(nullptr), EInvalidGraphic) << "no metafile reader yet";
    }
    EXPECT_STREQ(form.Img->Picture()->Graphic()->ClassName(), "TJPEGImage") << "the picture stays";
    form.BtnClearClick(nullptr);
    EXPECT_EQ(form.Img->Picture()->Graphic(), nullptr);
    {
        TScriptedChooser chooser(Folder / "never.bmp");
        form.BtnSaveClick(nullptr);
        EXPECT_FALSE(std::filesystem::exists(Folder / "never.bmp")) << "an empty picture is not saved";
    }

    Field->GetLines()->Clear();
    Field->Picture()->Assign(&bitmap);
    OnModal<TFmPrintPicture>([](TFmPrintPicture* f) {
        f->BtnClearClick(nullptr);
        f->SetModalResult(mrOk);
    });
    EXPECT_TRUE(EditFieldPicture(Field));
    EXPECT_EQ(Field->Picture()->Graphic(), nullptr) << "Clear then OK leaves no picture";
}

TEST_F(FieldDialogs, BandsAreSavedUnderTheirPlainNameAndLoadedBack) {
    const std::string file = Folder / "projekt.rvp";
    Band->Rows()->GetRows(0)->SetHeight(321);
    {
        TFmMPrintSaveAs form(nullptr, Band.get());
        form.SaveMode = true;
        form.EdFile->SetText(file);
        form.CbName->SetText(Ansi("Żółw"));
        form.BtnOKClick(nullptr);
        EXPECT_EQ(form.CbName->Text(), "Zolw") << "shown before the dialog closes";
        EXPECT_EQ(form.ModalResult(), mrOk);
    }
    auto loaded = MakeBand(0, 0);
    AnsiString path, name;
    {
        TScriptedChooser chooser(file);
        OnModal<TFmMPrintSaveAs>([](TFmMPrintSaveAs* f) {
            int key = VK_RETURN;
            f->EdFileKeyDown(f->EdFile, key, TShiftState{ssCtrl});  // Ctrl+Enter opens the chooser
            f->BtnOKClick(nullptr);
        });
        ASSERT_TRUE(TFmMPrintSaveAs::LoadExecute(loaded.get(), path, name));
    }
    EXPECT_EQ(path, file);
    EXPECT_EQ(name, "Zolw");
    ASSERT_EQ(loaded->Rows()->Count(), 1);
    EXPECT_EQ(loaded->Rows()->GetRows(0)->Height(), 321);
}

TEST_F(FieldDialogs, SavingTakesANewNameTypedOverTheFilesBands) {
    const std::string file = Folder / "nowy.rvp";
    TMPrintProject project(nullptr);
    project.SetPath(file);
    project.WriteBand(Band.get(), "Alfa");
    AnsiString path = file, name = "Alfa";
    OnModal<TFmMPrintSaveAs>([](TFmMPrintSaveAs* f) {
        f->CbName->SetFocus();
        Application->ProcessMessages();
        Type("Gamma");
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
    });
    ASSERT_TRUE(TFmMPrintSaveAs::SaveExecute(Band.get(), path, name));
    EXPECT_EQ(name, "Gamma") << "typed over the selected name";
    auto names = std::make_unique<TStringList>();
    project.ReadBandNames(names.get());
    EXPECT_EQ(names->IndexOf("Gamma") >= 0, true) << "and stored under it";
}

TEST_F(FieldDialogs, AWrongHeaderShowsTheErrorAndLeavesAnEmptyList) {
    const std::string file = Folder / "wrong.rvp";
    std::ofstream(file) << "NotAProject\r\n";
    int shown = 0;
    const TMExceptionPresenter saved = EMException::SetExceptionPresenter([&](const Exception* e) {
        auto* error = dynamic_cast<const EMPrintError*>(e);
        shown += error && error->GetNumber() == 961;
    });
    TFmMPrintSaveAs form(nullptr, Band.get());
    form.LoadBandNames(file);
    EMException::SetExceptionPresenter(saved);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form.CbName->Items()->Count(), 0);
    form.EdFile->SetText(file);
    form.BtnOKClick(nullptr);
    EXPECT_EQ(form.ModalResult(), mrNone) << "OK does nothing without a band chosen";

    TScriptedChooser closed("");
    form.EdFile->SetText("kept.rvp");
    form.SbFileClick(nullptr);
    EXPECT_EQ(form.EdFile->Text(), "kept.rvp") << "a cancelled chooser changes nothing";
}

TEST_F(FieldDialogs, TheLoadListOffersOnlyTheFilesBandsAndTakesTheOneChosenWithTheKeys) {
    const std::string file = Folder / "dwa.rvp";
    TMPrintProject project(nullptr);
    project.SetPath(file);
    for (const auto& [title, height] : {std::pair<const char*, int>{"Alfa", 111}, {"Beta", 222}}) {
        Band->Rows()->GetRows(0)->SetHeight(height);
        project.WriteBand(Band.get(), title);
    }
    std::vector<std::string> shown;
    auto loaded = MakeBand(0, 0);
    AnsiString path = file, name = "Nieznany";
    OnModal<TFmMPrintSaveAs>([&](TFmMPrintSaveAs* f) {
        shown.push_back(f->CbName->Text());
        f->CbName->SetFocus();
        Application->ProcessMessages();
        Key(Qt::Key_F4);
        shown.push_back(f->CbName->DroppedDown() ? "dropped" : "closed");
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
        shown.push_back(f->CbName->Text());
        f->BtnOKClick(nullptr);
    });
    ASSERT_TRUE(TFmMPrintSaveAs::LoadExecute(loaded.get(), path, name));
    EXPECT_EQ(shown, (std::vector<std::string>{"Alfa", "dropped", "Beta"})) << "never the unknown name";
    EXPECT_EQ(name, "Beta");
    ASSERT_EQ(loaded->Rows()->Count(), 1);
    EXPECT_EQ(loaded->Rows()->GetRows(0)->Height(), 222);

    // Another file without bands leaves nothing to load and nothing shown.
    TFmMPrintSaveAs form(nullptr, loaded.get());
    form.LoadBandNames(file);
    ASSERT_EQ(form.CbName->Text(), "Alfa");
    form.LoadBandNames(Folder / "brak.rvp");
    EXPECT_EQ(form.CbName->Text(), "");
    EXPECT_EQ(form.CbName->ItemIndex(), -1);
}
