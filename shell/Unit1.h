// The main window: the number entry, the four commands and the three result
// lists, laid out by the form description Unit1.dfm (embedded as TFORM1).
#pragma once

#include "vcl/vcl.h"

class TForm1 : public vcl::TForm {
public:
    // The controls, bound by name from the form description.
    vcl::TEdit* Edit1 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TMemo* Memo1 = nullptr;  // fractions
    vcl::TButton* Button1 = nullptr;
    vcl::TMemo* Memo2 = nullptr;  // error ratios
    vcl::TMemo* Memo3 = nullptr;  // values
    vcl::TButton* Button2 = nullptr;
    vcl::TButton* Button3 = nullptr;
    vcl::TButton* Button4 = nullptr;

    // The handlers, bound by name from the form description.
    void Edit1Change(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void Button4Click(vcl::TObject* Sender);

    explicit TForm1(vcl::TComponent* Owner);

    // How deep Find may nest searches: a Find pressed during a search starts
    // a second one inside the first one's pump call, and each level holds
    // 2.2 KB of stack when Find comes by Alt+F, 4.1 KB by a click (24 and 27
    // frames through the toolkit's dispatch), so the bound holds 264 KB of
    // the 8 MB stack at most. A person cannot nest more than a few levels
    // by hand; input faster than a search ends (an auto-clicker, a queued
    // burst) could nest until the stack overflows. A Find pressed while this
    // many searches run is dropped, as a disabled button would drop it;
    // Cancel still ends them all.
    static constexpr int MaxSearchDepth = 64;
    // The number of searches running now, nested ones included.
    int SearchDepth() const noexcept { return searchDepth_; }

    // The published fields and handlers, for the form loader.
    static vcl::FormClass Class();

private:
    int searchDepth_ = 0;
};

extern TForm1* Form1;
