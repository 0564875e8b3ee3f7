/*
 * Binds the main window's controls and handlers by name for the form loader, and runs its
 * commands. Find passes the three memos to the search through LineSink adapters. Its pump callback
 * processes pending messages while the search runs, so Cancel can set the shared CancelRequested
 * flag and a second Find can nest inside the first. A depth counter bounds that nesting.
 */
#include "Unit1.h"

#include <string>
#include <string_view>

#include "About.h"
#include "rationary_shell_resources.h"
#include "engine/search.h"
#include "engine/target.h"

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// A memo's lines as a result list of the search.
class MemoLines final : public rationary::LineSink {
public:
    // The adapter holds a reference only: it must not outlive the memo, and here it lives on the
    // handler's stack.
    explicit MemoLines(TMemo& memo) : memo_(memo) {}
    void Add(std::string_view line) override { memo_.Lines.Add(std::string(line)); }
    void Clear() override { memo_.Lines.Clear(); }

private:
    TMemo& memo_;
};

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

FormClass TForm1::Class()
{
    // The form's description (Unit1.dfm), which CreateForm finds as TFORM1.
    rationary_shell_resources::Register();
    return FormClass("TForm1")
        .Field("Edit1", &TForm1::Edit1)
        .Field("Label1", &TForm1::Label1)
        .Field("Memo1", &TForm1::Memo1)
        .Field("Button1", &TForm1::Button1)
        .Field("Memo2", &TForm1::Memo2)
        .Field("Memo3", &TForm1::Memo3)
        .Field("Button2", &TForm1::Button2)
        .Field("Button3", &TForm1::Button3)
        .Field("Button4", &TForm1::Button4)
        .Handler("Edit1Change", &TForm1::Edit1Change)
        .Handler("Button1Click", &TForm1::Button1Click)
        .Handler("Button2Click", &TForm1::Button2Click)
        .Handler("Button3Click", &TForm1::Button3Click)
        .Handler("Button4Click", &TForm1::Button4Click);
}

void TForm1::Edit1Change(TObject* /*Sender*/) { rationary::ParseTargetText(Edit1->Text()); }

void TForm1::Button1Click(TObject* /*Sender*/)
{
    // Once the bound is reached the press is dropped silently and no search starts.
    if (searchDepth_ >= MaxSearchDepth) return;
    // Counts this search while it runs, however it ends (the too-large
    // error leaves by an exception).
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(searchDepth_);
    MemoLines fractions(*Memo1);
    MemoLines ratios(*Memo2);
    MemoLines values(*Memo3);
    // ProcessMessages lets other handlers run inside this call, including another Button1Click
    // that nests.
    rationary::SearchFractions(fractions, ratios, values, [] { Application->ProcessMessages(); });
}

// The running searches read this flag; this handler only sets it.
void TForm1::Button2Click(TObject* /*Sender*/) { rationary::CancelRequested = true; }

void TForm1::Button3Click(TObject* /*Sender*/) { Close(); }

void TForm1::Button4Click(TObject* /*Sender*/) { ShowMessage(about::kText); }
