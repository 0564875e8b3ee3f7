// The application object: form creation, the event loop and how it ends,
// the default exception handler, message boxes and the pump.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "widgets_test_form.h"
#include "widgets_test_support.h"

using vcl::Application;

namespace {

class TMissingForm : public vcl::TForm {
public:
    explicit TMissingForm(vcl::TComponent* Owner) : TForm(Owner) {}
    static vcl::FormClass Class() { return vcl::FormClass("TMissingForm"); }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

    TWidgetTestForm* form_ = nullptr;  // the reference CreateForm fills

private slots:
    void initTestCase()
    {
        Application->Initialize();
        Application->Title = "Widget tests";
    }

    void cleanup()
    {
        // Whatever a test left: Terminate first, so Run returns at once and
        // releases the forms.
        Application->Terminate();
        Application->Run();
        QCOMPARE(form_, nullptr);
        QCOMPARE(Application->MainForm(), nullptr);
    }

    void firstFormCreatedIsTheMainForm()
    {
        TWidgetTestForm* second = nullptr;
        Application->CreateForm<TWidgetTestForm>(form_);
        Application->CreateForm<TWidgetTestForm>(second);
        QVERIFY(form_ != nullptr && second != nullptr && form_ != second);
        QCOMPARE(Application->MainForm(), form_);
        QCOMPARE(form_->Caption(), std::string("Widget test form"));  // built from the resource
        QCOMPARE(form_->ClassName(), std::string_view("TWidgetTestForm"));
        QVERIFY(!form_->Visible());  // Run shows it

        form_->Close();
        Application->Run();
        QCOMPARE(form_, nullptr);
        QCOMPARE(second, nullptr);
    }

    void failedCreateFormLeavesNoForm_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("no resource") << true << "Resource TMISSINGFORM not found";
        QTest::newRow("unknown class") << false << "BrokenForm.CheckBox1: unknown class TCheckBox";
    }

    void failedCreateFormLeavesNoForm()
    {
        QFETCH(bool, missing);
        QFETCH(QString, message);
        TMissingForm* missingForm = nullptr;
        TBrokenTestForm* brokenForm = nullptr;
        const std::string raised = MessageOf([&] {
            if (missing) {
                Application->CreateForm<TMissingForm>(missingForm);
            } else {
                Application->CreateForm<TBrokenTestForm>(brokenForm);
            }
        });
        QCOMPARE(QString::fromStdString(raised), message);
        QCOMPARE(missingForm, nullptr);
        QCOMPARE(brokenForm, nullptr);
        QCOMPARE(Application->MainForm(), nullptr);

        // The next form created is the main form.
        Application->CreateForm<TWidgetTestForm>(form_);
        QCOMPARE(Application->MainForm(), form_);
    }

    void runShowsTheMainFormAndItsCloseBoxEndsIt()
    {
        Application->CreateForm<TWidgetTestForm>(form_);
        TWidgetTestForm* form = form_;
        bool visibleInLoop = false;
        bool visibleAfterCloseBox = false;
        QTimer::singleShot(0, form->Window(), [&] {
            visibleInLoop = form->Visible();
            form->Window()->close();  // what the window manager's close box does
            visibleAfterCloseBox = form->Visible();
        });
        Application->Run();
        QVERIFY(visibleInLoop);
        QVERIFY(visibleAfterCloseBox);  // closing ends the loop; it does not hide the window first
        QCOMPARE(form_, nullptr);
    }

    // Close inside a handler, even from a nested pump, ends the application
    // only once the handler has returned to the loop of Run: the handler
    // goes on with a live, visible form and a working pump.
    void closeInsideAHandlerTakesEffectBackInTheLoop()
    {
        Application->CreateForm<TWidgetTestForm>(form_);
        TWidgetTestForm* form = form_;
        constexpr int kPumps = 50;
        int pumpsAfterClose = 0;
        bool terminatedAfterClose = false;
        bool visibleAtTheEnd = false;
        bool postedEventRan = false;
        form->button1Action = [&] {
            form->Close();
            terminatedAfterClose = Application->Terminated();
            QTimer::singleShot(0, form->Window(), [&] { postedEventRan = true; });
            // The pump dispatches at most once per clock tick: keep pumping,
            // as a search does, until the posted event has had its tick.
            QElapsedTimer clock;
            clock.start();
            while (pumpsAfterClose < kPumps || (!postedEventRan && clock.elapsed() < 1000)) {
                Application->ProcessMessages();
                ++pumpsAfterClose;
            }
            visibleAtTheEnd = form->Visible();
        };
        QTimer::singleShot(0, form->Window(), [form] { form->Button1->Click(); });
        Application->Run();
        QVERIFY(terminatedAfterClose);
        QVERIFY(pumpsAfterClose >= kPumps);
        QVERIFY(postedEventRan);
        QVERIFY(visibleAtTheEnd);
        QCOMPARE(form_, nullptr);
    }

    void exceptionLeavingAHandlerIsShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("vcl::Exception") << 0 << "Invalid floating point operation";
        QTest::newRow("std::exception") << 1 << "Denominator 4711 overflows";
        QTest::newRow("anything else") << 2 << "An unknown exception left an event handler";
    }

    void exceptionLeavingAHandlerIsShownAndTheLoopGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        MessageBoxRecorder recorder;
        Application->CreateForm<TWidgetTestForm>(form_);
        TWidgetTestForm* form = form_;
        bool afterThrow = false;
        int boxesBeforeSecondClick = -1;
        form->button1Action = [&] {
            if (kind == 0) throw vcl::Exception(message.toStdString());
            if (kind == 1) throw std::overflow_error(message.toStdString());
            throw 42;
        };
        form->button2Action = [&] {
            boxesBeforeSecondClick = static_cast<int>(recorder.boxes.size());
            form->Close();
        };
        QTimer::singleShot(0, form->Window(), [&] {
            QTest::mouseClick(form->Button1->Widget(), Qt::LeftButton);
            afterThrow = true;
            QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        });
        Application->Run();
        QVERIFY(afterThrow);
        QCOMPARE(boxesBeforeSecondClick, 1);
        QCOMPARE(recorder.boxes.size(), std::size_t{1});
        QCOMPARE(recorder.boxes[0].Caption, std::string("Widget tests"));
        QCOMPARE(QString::fromStdString(recorder.boxes[0].Text), message);
        QVERIFY(recorder.boxes[0].Kind == vcl::TMessageKind::Error);
    }

    void messagesGoThroughTheHook()
    {
        MessageBoxRecorder recorder;
        vcl::ShowMessage("Two\nlines");
        Application->Title = "Renamed";
        Application->ShowException(std::runtime_error("Failed"));
        Application->Title = "Widget tests";
        QCOMPARE(recorder.boxes.size(), std::size_t{2});
        QCOMPARE(recorder.boxes[0].Caption, std::string("Widget tests"));
        QCOMPARE(recorder.boxes[0].Text, std::string("Two\nlines"));
        QVERIFY(recorder.boxes[0].Kind == vcl::TMessageKind::Information);
        QCOMPARE(recorder.boxes[1].Caption, std::string("Renamed"));
        QCOMPARE(recorder.boxes[1].Text, std::string("Failed"));
        QVERIFY(recorder.boxes[1].Kind == vcl::TMessageKind::Error);
    }

    // Without a hook ShowMessage is a real modal box; a timer answers it.
    void showMessageWithoutHookIsAModalBoxWithOneOkButton()
    {
        QString title;
        QString text;
        QStringList buttons;
        bool modal = false;
        bool iconless = false;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modalWidget = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modalWidget);
            if (box != nullptr) {
                title = box->windowTitle();
                text = box->text();
                for (QAbstractButton* button : box->buttons()) buttons << button->text();
                modal = box->isModal();
                iconless = box->icon() == QMessageBox::NoIcon;
                box->button(QMessageBox::Ok)->click();
            } else if (modalWidget != nullptr && elapsed.elapsed() > 10000) {
                modalWidget->close();  // not the box asked for: never hang on it
            }
        });
        answer.start();
        vcl::ShowMessage("Hello\nworld");
        answer.stop();
        QCOMPARE(title, QString("Widget tests"));
        QCOMPARE(text, QString("Hello\nworld"));
        QCOMPARE(buttons, QStringList{"OK"});
        QVERIFY(modal);
        QVERIFY(iconless);
    }

    void processMessagesRunsPendingEventsOrThePumpHook()
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        int hookCalls = 0;
        vcl::TPumpHook previous = Application->SetPumpHook([&] { ++hookCalls; });
        Application->ProcessMessages();
        QCOMPARE(hookCalls, 1);
        QVERIFY(!ran);  // the hook replaced the toolkit's processing

        Application->SetPumpHook(std::move(previous));
        QElapsedTimer clock;
        clock.start();
        while (!ran && clock.elapsed() < 1000) Application->ProcessMessages();
        QCOMPARE(hookCalls, 1);
        QVERIFY(ran);
    }

    // A tight loop of calls, as a search makes, costs a dispatch at most once
    // per millisecond, yet every event posted meanwhile is dispatched.
    void processMessagesInATightLoopDispatchesAtMostOncePerMillisecond()
    {
        int passes = 0;
        QTimer everyPass;  // a zero timer fires once per pass of event processing
        everyPass.setInterval(0);
        QObject::connect(&everyPass, &QTimer::timeout, [&] { ++passes; });
        everyPass.start();

        int posted = 0, dispatched = 0;
        bool pending = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 100 || (pending && clock.elapsed() < 5000)) {
            if (!pending && clock.elapsed() < 100) {
                pending = true;
                ++posted;
                QTimer::singleShot(0, this, [&] {
                    ++dispatched;
                    pending = false;
                });
            }
            Application->ProcessMessages();
        }
        everyPass.stop();
        const qint64 elapsedMs = clock.elapsed();
        QVERIFY2(passes <= elapsedMs + 2, qPrintable(QString("%1 passes in %2 ms").arg(passes).arg(elapsedMs)));
        QVERIFY(passes >= 2);
        QCOMPARE(dispatched, posted);
    }

    // Typing posted to an entry field, as the window system delivers it
    // while a search pumps: a key waits over the calls that are not due and
    // is dispatched by the next due one, never by anything else, and none
    // is lost.
    void postedKeysWaitForADueCallAndAreNeverLost()
    {
        Application->CreateForm<TWidgetTestForm>(form_);
        form_->Show();
        QWidget* edit = form_->Edit1->Widget();
        form_->Edit1->SetText("");
        form_->changes.clear();

        constexpr int kKeys = 20;
        int posted = 0;
        int heldOver = 0;  // calls that returned with the key still pending
        QElapsedTimer clock;
        clock.start();
        while (form_->Edit1->Text().size() < std::size_t{kKeys} && clock.elapsed() < 5000) {
            const std::size_t typed = form_->Edit1->Text().size();
            if (posted == static_cast<int>(typed)) {
                QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
                QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7"));
                ++posted;
            }
            Application->ProcessMessages();
            if (form_->Edit1->Text().size() == typed) ++heldOver;
        }
        QCOMPARE(form_->Edit1->Text(), std::string(kKeys, '7'));
        QCOMPARE(posted, kKeys);
        QCOMPARE(form_->changes.size(), std::size_t{kKeys});
        QVERIFY(heldOver > 0);
        form_->Close();
    }
};

QTEST_MAIN(ApplicationTest)
#include "widgets_application.moc"
