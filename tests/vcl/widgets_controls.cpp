// The controls on a shown form: entry text and its change event, memo lines,
// read-only memos that still select and copy, button accelerators, focus.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <memory>

#include "widgets_test_form.h"
#include "widgets_test_support.h"

using vcl::Application;

// Qt Test calls initTestCase once and then init and cleanup around each test function and each
// data row. So every test starts with a freshly loaded, shown and active form, and no recorded
// changes, senders or click counts carry over.
class ControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWidgetTestForm> form_;

    // The tests rely on Memo1 being backed by a QPlainTextEdit; static_cast does not check this at
    // run time.
    QPlainTextEdit* MemoWidget() const { return static_cast<QPlainTextEdit*>(form_->Memo1->Widget()); }

private slots:
    // Application must be initialized before any form is created, and init builds one for every
    // test.
    void initTestCase()
    {
        Application->Initialize();
        Application->Title = "Widget tests";
    }

    void init()
    {
        // The form has no owner; it is filled from the embedded description, then shown.
        form_ = std::make_unique<TWidgetTestForm>(nullptr);
        vcl::LoadForm(*form_, TWidgetTestForm::Class(), WidgetTestFormDescription());
        form_->Show();
        // Focus and synthesized keys only reach an active window; if it never activates, this test
        // fails here.
        QVERIFY(QTest::qWaitForWindowActive(form_->Window()));
    }

    void cleanup() { form_.reset(); }

    // Label1 takes no focus, so four Tabs from Memo1 visit the four focusable controls and wrap
    // back to Memo1. This proves the cycle follows TabOrder 0..3, not creation order.
    void showFocusesTheFirstControlInTabOrder()
    {
        // Memo1 has TabOrder 0 although Edit1 comes first in creation order.
        QCOMPARE(form_->ActiveControl(), form_->Memo1);
        QVERIFY(form_->Memo1->Focused());
        QList<QWidget*> visited;
        for (int i = 0; i < 4; ++i) {
            // Each click goes to whichever widget holds focus at that moment, so the loop follows
            // the focus as it moves.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        const QList<QWidget*> expected{form_->Edit1->Widget(), form_->Button1->Widget(), form_->Button2->Widget(),
                                       form_->Memo1->Widget()};
        QCOMPARE(visited, expected);
    }

    // SetText takes UTF-8 bytes: the round trip through Text() must give the same bytes, and the
    // Qt widget must have decoded them to the same characters.
    void editTextIsUtf8()
    {
        const std::string text = "\xcf\x80 \xe2\x89\x88 3,14";  // "π ≈ 3,14"
        form_->Edit1->SetText(text);
        QCOMPARE(form_->Edit1->Text(), text);
        QCOMPARE(static_cast<QLineEdit*>(form_->Edit1->Widget())->text(), QString::fromUtf8("π ≈ 3,14"));
    }

    // Each row gives how Edit1 is changed and the text OnChange must report for each change.
    // Typing "3.14" over a selection fires once per key, so four events; paste fires once;
    // backspace turns 'start' into 'star'; SetText with the text already held fires nothing.
    void editChangeFollowsEveryChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("typed") << "type" << QStringList{"3", "3.", "3.1", "3.14"};
        QTest::newRow("pasted") << "paste" << QStringList{"2.5"};
        QTest::newRow("deleted") << "backspace" << QStringList{"star"};
        QTest::newRow("set") << "set" << QStringList{"7"};
        QTest::newRow("set to the same text") << "same" << QStringList{};
    }

    void editChangeFollowsEveryChange()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, changes);
        // Loading set the text 'start' without firing OnChange.
        QVERIFY(form_->changes.empty());
        // Focus goes to Edit1 first so the synthesized keys edit it.
        QWidget* edit = form_->Edit1->Widget();
        form_->Edit1->SetFocus();
        if (how == "type") {
            // Ctrl+A selects 'start', so the first typed character replaces it rather than
            // appending to it.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, "3.14");
        } else if (how == "paste") {
            // A known clipboard value keeps the paste independent of whatever earlier tests
            // copied.
            QGuiApplication::clipboard()->setText("2.5");
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (how == "backspace") {
            // With the cursor after the last 't', one Backspace leaves 'star'.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (how == "set") {
            form_->Edit1->SetText("7");
        } else {
            // The 'same' row sets the text it already holds, and its expected list is empty.
            form_->Edit1->SetText("start");
        }
        QStringList seen;
        // Converted to a QStringList so QCOMPARE can print both lists on failure.
        for (const std::string& change : form_->changes) seen << QString::fromStdString(change);
        QCOMPARE(seen, changes);
        // With no events the loop is empty and passes; otherwise every event must name Edit1 as
        // its sender.
        for (vcl::TObject* sender : form_->senders) QCOMPARE(sender, static_cast<vcl::TObject*>(form_->Edit1));
    }

    // An empty memo counts 0 lines, not one empty line, and Add("") is a real line. Lines are
    // joined with "\n" and no trailing newline: "3 / 1", "" and "22 / 7" give "3 / 1\n\n22 / 7".
    // After Clear, the next Add again starts with no leading newline.
    void memoLinesAddClearAndCount()
    {
        vcl::TMemoLines& lines = form_->Memo1->Lines;
        QCOMPARE(lines.Count(), 0);
        lines.Add("3 / 1");
        QCOMPARE(lines.Count(), 1);  // no empty line before the first
        lines.Add("");
        lines.Add("22 / 7");
        QCOMPARE(lines.Count(), 3);
        QCOMPARE(lines[0], std::string("3 / 1"));
        QCOMPARE(lines[1], std::string());
        QCOMPARE(lines[2], std::string("22 / 7"));
        QCOMPARE(form_->Memo1->Text(), std::string("3 / 1\n\n22 / 7"));
        lines.Clear();
        QCOMPARE(lines.Count(), 0);
        QCOMPARE(form_->Memo1->Text(), std::string());
        lines.Add("355 / 113");
        QCOMPARE(form_->Memo1->Text(), std::string("355 / 113"));
    }

    void readOnlyMemoSelectsAndCopiesButKeepsItsText()
    {
        QVERIFY(form_->Memo1->ReadOnly());
        form_->Memo1->Lines.Add("3 / 1");
        form_->Memo1->Lines.Add("22 / 7");
        QPlainTextEdit* memo = MemoWidget();
        form_->Memo1->SetFocus();
        // 'junk' would appear in the text if Ctrl+V pasted, and it must be replaced once Ctrl+C
        // copies.
        QGuiApplication::clipboard()->setText("junk");

        // Typing, Backspace, Delete, Return, paste and cut are each an edit that a read-only memo
        // must refuse.
        QTest::keyClicks(memo, "x1");
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(form_->Memo1->Text(), std::string("3 / 1\n22 / 7"));

        // Keyboard selection: Ctrl+A, Ctrl+C copies everything.
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("3 / 1\n22 / 7"));

        // Keyboard selection with the cursor keys.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(memo->textCursor().selectedText(), QString("22 / 7"));

        // Mouse selection: a double click selects a word.
        memo->moveCursor(QTextCursor::Start);
        // The click point is a little right of the cursor at the document start, over the first
        // word "3".
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect().center() + QPoint(2, 0));
        QCOMPARE(memo->textCursor().selectedText(), QString("3"));
        QCOMPARE(form_->Memo1->Text(), std::string("3 / 1\n22 / 7"));
    }

    // Scroll bars are always off, yet 30 short lines overflow the view. Block 30 holds the 80
    // digits with no blank and block 31 the sentence; both must wrap over several lines.
    void memoHasNoScrollBarsAndWrapsLongLines()
    {
        QPlainTextEdit* memo = MemoWidget();
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (int i = 0; i < 30; ++i) form_->Memo1->Lines.Add("line");
        form_->Memo1->Lines.Add(std::string(80, '7'));  // no blank to wrap at
        form_->Memo1->Lines.Add("3.14285714285714 (2 zc) and a few more words");
        // Lets layout and scroll-bar visibility catch up with the added lines before they are
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!memo->verticalScrollBar()->isVisible());
        QVERIFY(!memo->horizontalScrollBar()->isVisible());
        const QTextDocument* document = memo->document();
        QVERIFY(document->findBlockByNumber(30).layout()->lineCount() > 1);
        QVERIFY(document->findBlockByNumber(31).layout()->lineCount() > 1);
    }

    // "&Go" makes Alt+G Button1's accelerator, and "&&" gives Button2 none. Alt+G is sent to the
    // window, so it acts form-wide. After the caption becomes "&Run", Alt+G must do nothing and
    // Alt+R must click, bringing the count from 1 to 2.
    void buttonCaptionMarksItsAccelerator()
    {
        auto* button1 = static_cast<QPushButton*>(form_->Button1->Widget());
        auto* button2 = static_cast<QPushButton*>(form_->Button2->Widget());
        QCOMPARE(form_->Button1->Caption(), std::string("&Go"));
        QCOMPARE(button1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_G));
        QCOMPARE(form_->Button2->Caption(), std::string("Stop && go"));
        QVERIFY(button2->shortcut().isEmpty());  // "&&" is a literal ampersand

        QTest::keyClick(form_->Window(), Qt::Key_G, Qt::AltModifier);
        // QTRY_COMPARE polls through the event loop, so a click delivered after the key event is
        // still counted.
        QTRY_COMPARE(form_->button1Clicks, 1);
        // The handler must receive the button itself as Sender.
        QCOMPARE(form_->senders.back(), static_cast<vcl::TObject*>(form_->Button1));

        form_->Button1->SetCaption("&Run");
        QTest::keyClick(form_->Window(), Qt::Key_G, Qt::AltModifier);
        QTest::keyClick(form_->Window(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(form_->button1Clicks, 2);
        QTest::qWait(200);  // a late click from Alt+G would show here
        QCOMPARE(form_->button1Clicks, 2);
        QCOMPARE(form_->button2Clicks, 0);
    }

    // In the entry, Alt with a printable key is an accelerator or nothing:
    // it never types. Text that comes with AltGr (Ctrl+Alt where the platform
    // reports it so) and plain keys type as usual.
    void altKeysInTheEntryTypeNothing()
    {
        // One row per key: the key, the text the event carries, its modifiers, the entry text
        // expected afterwards and the expected Button1 click count.
        const struct {
            const char* what;
            Qt::Key key;
            const char* text;
            Qt::KeyboardModifiers modifiers;
            const char* typed;  // what the entry holds afterwards
            int clicks;         // of Button1 (&Go)
        } cases[] = {
            {"Alt+A, no accelerator", Qt::Key_A, "a", Qt::AltModifier, "start", 0},
            {"Alt+Shift+A", Qt::Key_A, "A", Qt::AltModifier | Qt::ShiftModifier, "start", 0},
            {"Alt+1", Qt::Key_1, "1", Qt::AltModifier, "start", 0},
            {"Alt+Space", Qt::Key_Space, " ", Qt::AltModifier, "start", 0},
            {"Alt+G, the accelerator", Qt::Key_G, "g", Qt::AltModifier, "start", 1},
            {"AltGr+Q as Ctrl+Alt", Qt::Key_Q, "@", Qt::ControlModifier | Qt::AltModifier, "start@", 0},
            {"a plain key", Qt::Key_A, "a", Qt::NoModifier, "starta", 0},
            {"Shift+A", Qt::Key_A, "A", Qt::ShiftModifier, "startA", 0},
        };
        auto* edit = form_->Edit1->Widget();
        for (const auto& c : cases) {
            // Each case restores 'start' with the cursor at the end and zero clicks, so cases are
            // independent. A typed 'a' gives 'starta'.
            form_->Edit1->SetText("start");
            form_->Edit1->SetFocus();
            // Waits until Edit1 reports focus before the key is sent.
            QTRY_VERIFY(form_->Edit1->Focused());
            static_cast<QLineEdit*>(edit)->end(false);
            form_->button1Clicks = 0;
            // The explicit text makes the event carry the character a keyboard would produce, such
            // as '@' for the Ctrl+Alt row.
            QTest::sendKeyEvent(QTest::Click, edit, c.key, QString::fromUtf8(c.text), c.modifiers);
            // Gives the event loop time to deliver an accelerator click before the count is read.
            QTest::qWait(20);
            QVERIFY2(form_->Edit1->Text() == c.typed, c.what);
            QVERIFY2(form_->button1Clicks == c.clicks, c.what);
        }
    }

    void enterAndEscapePressNoButton()
    {
        // Return, Enter and Escape are tried with focus in the entry and on Button1.
        for (vcl::TWinControl* focus : std::initializer_list<vcl::TWinControl*>{form_->Edit1, form_->Button1}) {
            focus->SetFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(QApplication::focusWidget(), key);
            }
        }
        // Catches a click that arrives late.
        QTest::qWait(200);
        QCOMPARE(form_->button1Clicks, 0);
        QCOMPARE(form_->button2Clicks, 0);
        // Both buttons are also checked to be neither default nor autoDefault.
        for (vcl::TButton* button : {form_->Button1, form_->Button2}) {
            auto* push = static_cast<QPushButton*>(button->Widget());
            QVERIFY(!push->isDefault());
            QVERIFY(!push->autoDefault());
        }
    }

    // The caption is stored exactly as given, and the QLabel shows it as plain text, so "<b>" and
    // "&" appear literally.
    void labelCaptionIsPlainText()
    {
        QCOMPARE(form_->Label1->Caption(), std::string("Label:"));
        form_->Label1->SetCaption("<b>a & b</b>");
        QCOMPARE(form_->Label1->Caption(), std::string("<b>a & b</b>"));
        QCOMPARE(static_cast<QLabel*>(form_->Label1->Widget())->textFormat(), Qt::PlainText);
    }
};

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(ControlsTest)
#include "widgets_controls.moc"
