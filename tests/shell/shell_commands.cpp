// The window's commands as a person uses them: typing, Find, Cancel, Exit,
// About and the close box, idle and during a running search. Whatever happens
// during a search is injected from the pump hook at a chosen denominator, so
// every case is deterministic: the action runs nested inside the search at
// exactly that point, as it would when the user acts while the search runs.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "engine/render.h"
#include "engine/search.h"
#include "engine/target.h"
#include "pi_lists.h"

using vcl::Application;

namespace {

using Lines = std::vector<std::string>;

struct Columns {
    Lines fractions, ratios, values;
    friend bool operator==(const Columns&, const Columns&) = default;
};

const Columns kPi = {pi_lists::kFractions, pi_lists::kRatios, pi_lists::kValues};

// The first n rows of a result, or rows picked by index.
Columns Rows(const Columns& all, std::initializer_list<int> rows)
{
    Columns picked;
    for (int i : rows) {
        picked.fractions.push_back(all.fractions[i]);
        picked.ratios.push_back(all.ratios[i]);
        picked.values.push_back(all.values[i]);
    }
    return picked;
}

Lines MemoLines(vcl::TMemo* memo)
{
    Lines lines;
    for (int i = 0; i < memo->Lines.Count(); ++i) lines.push_back(memo->Lines[i]);
    return lines;
}

char* Describe(const Columns& c)
{
    std::string text;
    for (std::size_t i = 0; i < c.fractions.size(); ++i) {
        text += "\n  " + c.fractions[i] + " | " + (i < c.ratios.size() ? c.ratios[i] : "?") + " | " +
                (i < c.values.size() ? c.values[i] : "?");
    }
    return qstrdup(text.empty() ? "(empty)" : text.c_str());
}

}  // namespace

namespace QTest {
template <>
char* toString(const Columns& c)
{
    return Describe(c);
}
}  // namespace QTest

class ShellCommandsTest : public QObject {
    Q_OBJECT

    std::vector<vcl::TMessageBoxRequest> boxes_;
    std::function<void(const vcl::TMessageBoxRequest&)> onBox_;

    // Pump calls, counted over every search (nested ones included), and the
    // actions to run at given counts.
    int pumps_ = 0;
    std::map<int, std::function<void()>> actions_;
    int deepest_ = 0;  // the most searches seen running at once
    // The lists' separator, '.' in each test unless the test sets its own.
    std::optional<rationary::ScopedDecimalSeparator> separator_;

    QWidget* Widget(vcl::TControl* control) const { return control->Widget(); }

    Columns Shown() const { return {MemoLines(Form1->Memo1), MemoLines(Form1->Memo2), MemoLines(Form1->Memo3)}; }

    void Click(vcl::TButton* button) { QTest::mouseClick(Widget(button), Qt::LeftButton); }

    // Types over the whole entry, key by key.
    void TypeNumber(const QString& text)
    {
        QWidget* edit = Widget(Form1->Edit1);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void At(int pump, std::function<void()> action) { actions_[pump] = std::move(action); }

    // Find pressed again at each of the pump calls 1 to last.
    void FindAtPumps(int last)
    {
        for (int pump = 1; pump <= last; ++pump) At(pump, [this] { Click(Form1->Button1); });
    }

    // The number typed, then Find pressed at start and at every pump call,
    // faster than any search ends: the searches nest up to the bound.
    void FindAtEveryPump(const QString& number)
    {
        TypeNumber(number);
        FindAtPumps(1000);
        Click(Form1->Button1);
    }

private slots:
    void initTestCase()
    {
        Application->Initialize();
        Application->Title = "Rationary";
        Application->SetMessageBoxHook([this](const vcl::TMessageBoxRequest& request) {
            boxes_.push_back(request);
            if (onBox_) onBox_(request);
        });
        Application->SetPumpHook([this] {
            ++pumps_;
            if (Form1 != nullptr) deepest_ = std::max(deepest_, Form1->SearchDepth());
            const auto action = actions_.find(pumps_);
            if (action != actions_.end()) action->second();
        });
    }

    void init()
    {
        boxes_.clear();
        onBox_ = nullptr;
        pumps_ = 0;
        actions_.clear();
        deepest_ = 0;
        separator_.emplace('.');
        Application->CreateForm<TForm1>(Form1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form1->Window()));
    }

    void cleanup()
    {
        if (Form1 != nullptr) Form1->Close();
        Application->Run();
        QCOMPARE(Form1, nullptr);
        separator_.reset();
    }

    void findAtStartListsTheExactZero()
    {
        Click(Form1->Button1);
        QCOMPARE(Shown(), (Columns{{"0 / 1"}, {"E/M=0"}, {"0 ( = )"}}));
        QCOMPARE(pumps_, 1);
    }

    void typingReparsesEveryKeyThenFindListsTheFractions()
    {
        const QString text = "3.14159";
        const long double expected[] = {
            3, 3, 31 / 10.0L, 314 / 100.0L, 3141 / 1000.0L, 31415 / 10000.0L, 314159 / 100000.0L};
        QWidget* edit = Widget(Form1->Edit1);
        for (int i = 0; i < text.size(); ++i) {
            QTest::keyClick(edit, text[i].toLatin1());
            QCOMPARE(rationary::TargetValue, expected[i]);
        }
        QCOMPARE(Form1->Edit1->Text(), std::string("3.14159"));
        Click(Form1->Button1);
        QCOMPARE(Shown(), kPi);
        QCOMPARE(pumps_, 99999);
    }

    void pastingAndSettingTheTextReparseToo()
    {
        QApplication::clipboard()->setText("0,125");
        QWidget* edit = Widget(Form1->Edit1);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rationary::TargetValue, 0.125L);
        Form1->Edit1->SetText("0.5");
        QCOMPARE(rationary::TargetValue, 0.5L);
        Click(Form1->Button1);
        QCOMPARE(Shown(), (Columns{{"1 / 2"}, {"E/M=0"}, {"0.5 ( = )"}}));
    }

    void findTwiceGivesTheSameLists()
    {
        TypeNumber("3.14159");
        Click(Form1->Button1);
        Click(Form1->Button1);
        QCOMPARE(Shown(), kPi);
    }

    void cancelWhileIdleChangesNothing()
    {
        TypeNumber("3.14159");
        Click(Form1->Button1);
        Click(Form1->Button2);
        QCOMPARE(Shown(), kPi);
        QVERIFY(rationary::CancelRequested);
        Click(Form1->Button1);  // the next Find clears the request and runs to its end
        QCOMPARE(Shown(), kPi);
        QCOMPARE(pumps_, 2 * 99999);
    }

    void acceleratorsActAndEnterAndEscapeDoNot()
    {
        QWidget* window = Form1->Window();
        TypeNumber("0.5");
        QTest::keyClick(Widget(Form1->Edit1), Qt::Key_Return);
        QTest::keyClick(Widget(Form1->Edit1), Qt::Key_Enter);
        QTest::keyClick(Widget(Form1->Edit1), Qt::Key_Escape);
        QCOMPARE(pumps_, 0);
        QCOMPARE(Form1->Memo1->Lines.Count(), 0);
        QVERIFY(!Application->Terminated());

        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(Shown(), (Columns{{"1 / 2"}, {"E/M=0"}, {"0.5 ( = )"}}));
        QVERIFY(Form1->Edit1->Focused());  // an accelerator does not take the focus

        // Alt+C during a search stops it at that denominator.
        TypeNumber("3.14159");
        pumps_ = 0;
        At(10, [window] { QTest::keyClick(window, Qt::Key_C, Qt::AltModifier); });
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(Shown(), Rows(kPi, {0, 1}));
        QCOMPARE(pumps_, 10);

        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        QVERIFY(Application->Terminated());
    }

    void cancelDuringASearchStopsAtThatDenominator()
    {
        TypeNumber("3.14159");
        At(113, [this] { Click(Form1->Button2); });
        Click(Form1->Button1);
        QCOMPARE(Shown(), Rows(kPi, {0, 1}));  // 355/113 is not listed
        QCOMPARE(pumps_, 113);
    }

    void typingDuringASearchRetargetsTheRest()
    {
        TypeNumber("3.14159");
        At(100, [this] { TypeNumber("0.001"); });
        Click(Form1->Button1);
        Columns expected = Rows(kPi, {0, 1});
        expected.fractions.push_back("1 / 1000");
        expected.ratios.push_back("E/M=0");
        expected.values.push_back("0.001 ( = )");
        QCOMPARE(Shown(), expected);
        QCOMPARE(pumps_, 1000);
    }

    void secondFindRunsNestedThenTheFirstResumes()
    {
        TypeNumber("3.14159");
        At(50, [this] { Click(Form1->Button1); });
        Click(Form1->Button1);
        QCOMPARE(Shown(), Rows(kPi, {0, 1, 2, 3, 4, 2, 3, 4}));
        QCOMPARE(pumps_, 49 + 99999 + (99999 - 49));
    }

    void nestedFindOnAnExactTargetListsItTwice()
    {
        TypeNumber("0.5");
        At(1, [this] { Click(Form1->Button1); });
        Click(Form1->Button1);
        QCOMPARE(Shown(), (Columns{{"1 / 2", "1 / 2"}, {"E/M=0", "E/M=0"}, {"0.5 ( = )", "0.5 ( = )"}}));
    }

    void cancelInANestedSearchEndsBoth()
    {
        TypeNumber("3.14159");
        At(10, [this] { Click(Form1->Button1); });
        At(10 + 200, [this] { Click(Form1->Button2); });
        Click(Form1->Button1);
        QCOMPARE(Shown(), Rows(kPi, {0, 1, 2}));
        QCOMPARE(pumps_, 210);
    }

    // Find pressed at every pump call, faster than any search ends: the
    // searches nest up to the bound, a Find pressed there is dropped, and
    // every search that started runs to its end, each appending the whole
    // list after the ones nested in it.
    void findFasterThanSearchesEndNestsUpToTheBound()
    {
        constexpr int depth = TForm1::MaxSearchDepth;
        FindAtEveryPump("3.14159");
        QCOMPARE(deepest_, depth);
        QCOMPARE(Form1->SearchDepth(), 0);
        Columns expected;
        for (int i = 0; i < depth; ++i) {
            const Columns& add = kPi;
            expected.fractions.insert(expected.fractions.end(), add.fractions.begin(), add.fractions.end());
            expected.ratios.insert(expected.ratios.end(), add.ratios.begin(), add.ratios.end());
            expected.values.insert(expected.values.end(), add.values.begin(), add.values.end());
        }
        QCOMPARE(Shown(), expected);
        QCOMPARE(pumps_, depth * 99999);

        // Idle again, Find runs one search.
        actions_.clear();
        pumps_ = 0;
        Click(Form1->Button1);
        QCOMPARE(Shown(), kPi);
        QCOMPARE(pumps_, 99999);
    }

    // Cancel ends every running search, however deep, also once Finds at the
    // bound have been dropped.
    void cancelEndsTheSearchesAtEveryDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("droppedFinds");
        QTest::newRow("one search") << 1 << 0;
        QTest::newRow("two") << 2 << 0;
        QTest::newRow("half the bound") << TForm1::MaxSearchDepth / 2 << 0;
        QTest::newRow("at the bound") << TForm1::MaxSearchDepth << 0;
        QTest::newRow("at the bound, Finds dropped") << TForm1::MaxSearchDepth << 20;
    }

    void cancelEndsTheSearchesAtEveryDepth()
    {
        QFETCH(int, depth);
        QFETCH(int, droppedFinds);
        TypeNumber("3.14159");
        // The search at depth d starts in pump call d - 1 and makes its first
        // pump call as call d.
        FindAtPumps(depth + droppedFinds - 1);
        int depthAtCancel = 0;
        const int cancelAt = depth - 1 + 113;  // the deepest search's q = 113
        At(cancelAt, [&] {
            depthAtCancel = Form1->SearchDepth();
            Click(Form1->Button2);
        });
        Click(Form1->Button1);
        QCOMPARE(depthAtCancel, depth);
        QCOMPARE(Shown(), Rows(kPi, {0, 1}));  // the deepest listed up to 22/7, the others nothing more
        QCOMPARE(pumps_, cancelAt);
        QCOMPARE(Form1->SearchDepth(), 0);
    }

    // The too-large error ends each nested search by an exception; the depth
    // is given back all the same, so the bound is the same afterwards.
    void searchesEndedByTheErrorGiveTheirDepthBack()
    {
        constexpr int depth = TForm1::MaxSearchDepth;
        FindAtEveryPump("140737488355327.00000762939453125");
        QCOMPARE(deepest_, depth);
        QCOMPARE(Form1->SearchDepth(), 0);
        QCOMPARE(boxes_.size(), std::size_t(depth));
        QCOMPARE(MemoLines(Form1->Memo1), Lines(depth, "140737488355327 / 1"));

        TypeNumber("3.14159");
        pumps_ = 0;
        deepest_ = 0;
        Click(Form1->Button1);
        QCOMPARE(deepest_, depth);
        QCOMPARE(Form1->SearchDepth(), 0);
        QCOMPARE(Form1->Memo1->Lines.Count(), depth * 5);
    }

    void aboutShowsItsMessageAndASearchWaitsForIt()
    {
        Click(Form1->Button4);
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(boxes_[0].Caption, std::string("Rationary"));
        QCOMPARE(boxes_[0].Text, std::string(RATIONARY_ABOUT_NOTICE "\n" RATIONARY_ABOUT_ADDRESS));
        QCOMPARE(int(boxes_[0].Kind), int(vcl::TMessageKind::Information));

        // About pressed during a search: while its box is open the search
        // stands still, and it goes on once the box is closed.
        TypeNumber("3.14159");
        int pumpsWhileOpen = -1;
        onBox_ = [&](const vcl::TMessageBoxRequest&) {
            const int before = pumps_;
            QTest::qWait(30);  // the user reads the box
            pumpsWhileOpen = pumps_ - before;
            QCOMPARE(Shown(), Rows(kPi, {0, 1, 2}));
        };
        At(500, [this] { Click(Form1->Button4); });
        Click(Form1->Button1);
        QCOMPARE(boxes_.size(), std::size_t{2});
        QCOMPARE(pumpsWhileOpen, 0);
        QCOMPARE(Shown(), kPi);
        QCOMPARE(pumps_, 99999);
    }

    void exitDuringASearchLetsItFinishThenEnds_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit") << false;
        QTest::newRow("close box") << true;
    }

    void exitDuringASearchLetsItFinishThenEnds()
    {
        QFETCH(bool, closeBox);
        TypeNumber("3.14159");
        bool aliveAtTheEnd = false;
        Columns shownAtTheEnd;
        At(1000, [this, closeBox] {
            if (closeBox) {
                Form1->Window()->close();
            } else {
                Click(Form1->Button3);
            }
        });
        At(99999, [&] {
            aliveAtTheEnd = Form1 != nullptr && Form1->Visible();
            shownAtTheEnd = Shown();
        });
        // From the event loop, as a person's click arrives.
        QTimer::singleShot(0, Form1->Window(), [this] { Click(Form1->Button1); });
        Application->Run();  // ends once the search has returned to the loop, without a second close
        QVERIFY(aliveAtTheEnd);
        QCOMPARE(shownAtTheEnd, kPi);
        QCOMPARE(pumps_, 99999);
        QCOMPARE(Form1, nullptr);
    }

    void exitDuringACancelledSearchEndsAtTheCancel()
    {
        TypeNumber("3.14159");
        At(10, [this] { Click(Form1->Button3); });
        At(20, [this] { Click(Form1->Button2); });
        QTimer::singleShot(0, Form1->Window(), [this] { Click(Form1->Button1); });
        Application->Run();
        QCOMPARE(pumps_, 20);
        QCOMPARE(Form1, nullptr);
    }

    void tooLargeANumberShowsTheErrorAndKeepsTheLines()
    {
        // The error leaves the Find handler from the event loop's dispatch of
        // the click, so it is shown by the default handler.
        TypeNumber("140737488355327.00000762939453125");
        Click(Form1->Button1);
        QCOMPARE(boxes_.size(), std::size_t{1});
        QCOMPARE(int(boxes_[0].Kind), int(vcl::TMessageKind::Error));
        QCOMPARE(boxes_[0].Caption, std::string("Rationary"));
        QVERIFY2(boxes_[0].Text.find("too large") != std::string::npos, boxes_[0].Text.c_str());
        QVERIFY2(boxes_[0].Text.find("65537") != std::string::npos, boxes_[0].Text.c_str());
        QCOMPARE(MemoLines(Form1->Memo1), Lines{"140737488355327 / 1"});
        QCOMPARE(Form1->Memo3->Lines.Count(), 1);

        // The window carries on.
        TypeNumber("0.5");
        Click(Form1->Button1);
        QCOMPARE(Shown(), (Columns{{"1 / 2"}, {"E/M=0"}, {"0.5 ( = )"}}));
        QCOMPARE(boxes_.size(), std::size_t{1});
    }

    // Run with LC_ALL set to a locale of the test's choosing: the lists use
    // its decimal separator, the entry still takes both.
    void decimalSeparatorFollowsTheLocale()
    {
        const char* expected = std::getenv("RATIONARY_EXPECT_SEPARATOR");
        if (expected == nullptr) QSKIP("RATIONARY_EXPECT_SEPARATOR is not set");
        QCOMPARE(vcl::SystemDecimalSeparator(), expected[0]);
        const rationary::ScopedDecimalSeparator system(vcl::SystemDecimalSeparator());
        TypeNumber("3.14159");
        Click(Form1->Button1);
        const Columns shown = Shown();
        QCOMPARE(shown.values[1], std::string("3") + expected[0] + "14285714285714 (2 zc)");
        QCOMPARE(shown.ratios[0], std::string("E/M=0") + expected[0] + "316604852676392");
        TypeNumber("3,14159");
        Click(Form1->Button1);
        QCOMPARE(Shown(), shown);
    }
};

QTEST_MAIN(ShellCommandsTest)
#include "shell_commands.moc"
