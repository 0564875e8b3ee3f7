// The main window right after start-up, built from the embedded TFORM1 the
// way the program's entry builds it: layout, captions, lists, focus, tab
// order, centring, keys. Runs on the offscreen platform and, from
// shell_xvfb_startup.sh, on a real X server, where it also saves a screenshot
// to the file named by RATIONARY_TEST_SCREENSHOT.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "Unit1.h"
#include "engine/search.h"

using vcl::Application;

namespace {

// Answers message boxes by recording them, while a test runs.
std::vector<vcl::TMessageBoxRequest> boxes;

}  // namespace

class ShellStartupTest : public QObject {
    Q_OBJECT

    QPushButton* Push(vcl::TButton* button) const { return static_cast<QPushButton*>(button->Widget()); }

    std::vector<vcl::TButton*> Buttons() const
    {
        return {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4};
    }

private slots:
    void initTestCase()
    {
        Application->Initialize();
        Application->Title = "Rationary";
        Application->SetMessageBoxHook([](const vcl::TMessageBoxRequest& request) { boxes.push_back(request); });
    }

    // Each test starts from a fresh window, shown as Run shows it.
    void init()
    {
        boxes.clear();
        Application->CreateForm<TForm1>(Form1);
        QVERIFY(Form1 != nullptr);
        QCOMPARE(Application->MainForm(), static_cast<vcl::TForm*>(Form1));
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form1->Window()));
    }

    void cleanup()
    {
        if (Form1 != nullptr) Form1->Close();
        Application->Run();  // returns at once after Close, releasing the form
        QCOMPARE(Form1, nullptr);
        QVERIFY(boxes.empty());
    }

    void windowIsTitledAndSized()
    {
        QCOMPARE(Form1->Caption(), std::string("Rationary"));
        QCOMPARE(Form1->Window()->windowTitle(), QString("Rationary"));
        QVERIFY(Form1->Visible());
        QCOMPARE(Form1->Width(), 627);
        QCOMPARE(Form1->Height(), 379);
        if (Form1->FrameReported()) {
            // The platform frames the window (the offscreen platform draws a
            // 2-pixel frame): the client area is what remains of 627 x 379.
            QCOMPARE(Form1->Window()->frameGeometry().size(), QSize(627, 379));
            QCOMPARE(Form1->Window()->size(), QSize(627, 379).shrunkBy(Form1->Frame()));
        } else {
            // The outer size less the classic 4-pixel borders and 26-pixel caption.
            QCOMPARE(Form1->Window()->size(), QSize(619, 345));
        }
    }

    // What is seen gets centred: the framed window where the platform
    // reports a frame, else (a bare X server) the client area alone, which is
    // then the outer rectangle less the classic frame.
    void windowIsCentredOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect client = Form1->Window()->geometry();
        const QRect outer(Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height());
        QRect seen = client;
        if (Form1->FrameReported()) {
            seen = Form1->Window()->frameGeometry();
            QCOMPARE(outer, seen);
        } else {
            QCOMPARE(outer, QRect(client.x() - 4, client.y() - 30, 627, 379));
        }
        QVERIFY2(std::abs(seen.center().x() - screen.center().x()) <= 1, qPrintable(QString::number(seen.x())));
        QVERIFY2(std::abs(seen.center().y() - screen.center().y()) <= 1, qPrintable(QString::number(seen.y())));
    }

    void controlsFollowTheLayout_data()
    {
        // The row names the control.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tabOrder");  // -1: not in the tab order
        QTest::newRow("Label1") << "TLabel" << QRect(8, 37, 40, 13) << "Number:" << -1;
        QTest::newRow("Edit1") << "TEdit" << QRect(56, 32, 241, 21) << "" << 0;
        QTest::newRow("Memo1") << "TMemo" << QRect(8, 72, 185, 249) << "" << 1;
        QTest::newRow("Button1") << "TButton" << QRect(312, 32, 65, 25) << "&Find" << 2;
        QTest::newRow("Memo2") << "TMemo" << QRect(208, 72, 185, 249) << "" << 3;
        QTest::newRow("Memo3") << "TMemo" << QRect(408, 72, 185, 249) << "" << 4;
        QTest::newRow("Button2") << "TButton" << QRect(384, 32, 65, 25) << "&Cancel" << 5;
        QTest::newRow("Button3") << "TButton" << QRect(456, 32, 65, 25) << "&Exit" << 6;
        QTest::newRow("Button4") << "TButton" << QRect(528, 32, 65, 25) << "About" << 7;
    }

    void controlsFollowTheLayout()
    {
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QFETCH(QString, className);
        QFETCH(QRect, bounds);
        QFETCH(QString, caption);
        QFETCH(int, tabOrder);
        vcl::TControl* control = Form1->FindComponent(name.toStdString());
        QVERIFY(control != nullptr);
        QCOMPARE(QString::fromUtf8(control->ClassName().data(), static_cast<qsizetype>(control->ClassName().size())),
                 className);
        QCOMPARE(control->Widget()->geometry(), bounds);
        QCOMPARE(QRect(control->Left(), control->Top(), control->Width(), control->Height()), bounds);
        QVERIFY(control->Widget()->isVisible());
        // Inside the client area: the layout keeps 26/24-pixel right/bottom margins at most.
        QVERIFY(QRect(QPoint(0, 0), Form1->Window()->size()).contains(bounds));
        QVERIFY(bounds.right() + 1 <= 619 - 26 && bounds.bottom() + 1 <= 345 - 24);
        if (auto* label = dynamic_cast<vcl::TLabel*>(control))
            QCOMPARE(QString::fromStdString(label->Caption()), caption);
        if (auto* button = dynamic_cast<vcl::TButton*>(control)) {
            QCOMPARE(QString::fromStdString(button->Caption()), caption);
        }
        auto* winControl = dynamic_cast<vcl::TWinControl*>(control);
        QCOMPARE(winControl != nullptr ? winControl->TabOrder() : -1, tabOrder);
    }

    void fieldsAreTheControls()
    {
        const std::vector<std::pair<vcl::TControl*, const char*>> fields = {
            {Form1->Edit1, "Edit1"},     {Form1->Label1, "Label1"},   {Form1->Memo1, "Memo1"},
            {Form1->Button1, "Button1"}, {Form1->Memo2, "Memo2"},     {Form1->Memo3, "Memo3"},
            {Form1->Button2, "Button2"}, {Form1->Button3, "Button3"}, {Form1->Button4, "Button4"},
        };
        for (const auto& [control, name] : fields) {
            QVERIFY2(control != nullptr, name);
            QCOMPARE(control, Form1->FindComponent(name));
        }
        QCOMPARE(Form1->Controls().size(), fields.size());
    }

    void entryAndListsStartEmptyAndListsAreReadOnly()
    {
        QCOMPARE(Form1->Edit1->Text(), std::string());
        for (vcl::TMemo* memo : {Form1->Memo1, Form1->Memo2, Form1->Memo3}) {
            QCOMPARE(memo->Lines.Count(), 0);
            QVERIFY(memo->ReadOnly());
            auto* text = static_cast<QPlainTextEdit*>(memo->Widget());
            QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QTest::keyClicks(text, "12");
            QCOMPARE(memo->Text(), std::string());
        }
    }

    void entryFieldHasTheFocusAndTabFollowsTheTabOrder()
    {
        QCOMPARE(Form1->ActiveControl(), static_cast<vcl::TWinControl*>(Form1->Edit1));
        QVERIFY(Form1->Edit1->Focused());
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1->Widget());
        const std::vector<vcl::TWinControl*> order = {Form1->Memo1,   Form1->Button1, Form1->Memo2,   Form1->Memo3,
                                                      Form1->Button2, Form1->Button3, Form1->Button4, Form1->Edit1};
        for (vcl::TWinControl* expected : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected->Widget());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Form1->Button4->Widget());
    }

    void noDefaultButtonSoEnterAndEscapePressNothing()
    {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (vcl::TButton* button : Buttons()) {
            QVERIFY(!Push(button)->isDefault());
            QVERIFY(!Push(button)->autoDefault());
            spies.push_back(std::make_unique<QSignalSpy>(Push(button), &QPushButton::clicked));
        }
        for (vcl::TWinControl* focus : std::initializer_list<vcl::TWinControl*>{Form1->Edit1, Form1->Button1}) {
            focus->SetFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(QApplication::focusWidget(), key);
            }
        }
        QTest::qWait(200);
        for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
        QVERIFY(!Application->Terminated());
    }

    void acceleratorsPressTheirButtons()
    {
        QCOMPARE(Push(Form1->Button1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
        QCOMPARE(Push(Form1->Button2)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
        QCOMPARE(Push(Form1->Button3)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_E));
        QVERIFY(Push(Form1->Button4)->shortcut().isEmpty());

        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (vcl::TButton* button : Buttons()) {
            spies.push_back(std::make_unique<QSignalSpy>(Push(button), &QPushButton::clicked));
        }
        auto counts = [&] {
            QList<int> c;
            for (const auto& spy : spies) c << static_cast<int>(spy->count());
            return c;
        };
        // Find, Cancel and Exit, in that order: Exit ends the application.
        QTest::keyClick(Form1->Window(), Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(counts(), (QList<int>{1, 0, 0, 0}));
        QTest::keyClick(Form1->Window(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(counts(), (QList<int>{1, 1, 0, 0}));
        QVERIFY(rationary::CancelRequested);
        QVERIFY(!Application->Terminated());
        QTest::keyClick(Form1->Window(), Qt::Key_A, Qt::AltModifier);  // About has none
        QTest::keyClick(Form1->Window(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(counts(), (QList<int>{1, 1, 1, 0}));
        QVERIFY(Application->Terminated());
    }

    // A screen reader announces the entry and the lists by name; the label
    // is the entry's buddy. None of it changes what the window shows.
    void controlsCarryAccessibleNames()
    {
        const struct {
            vcl::TControl* control;
            const char* name;
            const char* descriptionWord;
        } cases[] = {{Form1->Edit1, "Number", "number"},
                     {Form1->Memo1, "Fractions", "fractions"},
                     {Form1->Memo2, "Error ratios", "error"},
                     {Form1->Memo3, "Values", "value"}};
        for (const auto& c : cases) {
            QCOMPARE(c.control->Widget()->accessibleName(), QString(c.name));
            QVERIFY2(c.control->Widget()->accessibleDescription().contains(c.descriptionWord),
                     qPrintable(c.control->Widget()->accessibleDescription()));
        }
        auto* label = static_cast<QLabel*>(Form1->Label1->Widget());
        QCOMPARE(label->buddy(), Form1->Edit1->Widget());
        QCOMPARE(Form1->Label1->FocusControl(), static_cast<vcl::TWinControl*>(Form1->Edit1));
        QCOMPARE(label->text(), QString("Number:"));
    }

    void fontFitsTheLayout()
    {
        const QFont font = Form1->Label1->Widget()->font();
        const QFontInfo info(font);
        QCOMPARE(font.family(), QString("MS Sans Serif"));           // what the form asks for
        QCOMPARE(info.family(), QString("Liberation Sans Narrow"));  // what it gets
        QCOMPARE(info.pixelSize(), 11);
        const QFontMetrics metrics(font);
        QVERIFY2(metrics.horizontalAdvance("Number:") <= 40,
                 qPrintable(QString::number(metrics.horizontalAdvance("Number:"))));
        QVERIFY(metrics.height() <= 13);
        for (vcl::TButton* button : Buttons()) {
            const QString text = Push(button)->text().remove('&');
            QVERIFY2(metrics.horizontalAdvance(text) + 12 <= 65, qPrintable(text));
        }
        // A value line, the longest kind, fits a list's width unwrapped.
        QVERIFY(metrics.horizontalAdvance("3.14285714285714 (18 zc)") + 10 <= 185);
    }

    // Run shows the main form and returns once its close box was used.
    void runShowsTheWindowUntilItIsClosed()
    {
        Form1->Close();
        Application->Run();  // Terminate came first: returns at once
        QCOMPARE(Form1, nullptr);

        Application->CreateForm<TForm1>(Form1);
        bool shown = false;
        QTimer::singleShot(0, Form1->Window(), [&shown] {
            shown = Form1->Visible() && QTest::qWaitForWindowActive(Form1->Window()) && Form1->Edit1->Focused();
            Form1->Window()->close();
        });
        Application->Run();
        QVERIFY(shown);
        QCOMPARE(Form1, nullptr);
        // cleanup() wants a form to close
        Application->CreateForm<TForm1>(Form1);
    }

    void screenshot()
    {
        const QByteArray path = qgetenv("RATIONARY_TEST_SCREENSHOT");
        if (path.isEmpty()) QSKIP("RATIONARY_TEST_SCREENSHOT is not set");
        QTest::qWait(300);  // let the window system paint it
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(!screen.isNull());
        QVERIFY(screen.save(QString::fromLocal8Bit(path), "PNG"));
    }
};

QTEST_MAIN(ShellStartupTest)
#include "shell_startup.moc"
