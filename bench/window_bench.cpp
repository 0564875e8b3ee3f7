// The window's cost and responsiveness, on the offscreen platform.
//
//  - BM_EngineWalkPi / BM_WindowFindPi: the full walk of 3.14159, once with a
//    pump that does nothing and once as Find runs it in the window (the
//    application's ProcessMessages as pump, the memos as sinks, until the
//    last line has been painted). The ratio of the two is the price of
//    keeping the window responsive.
//  - BM_*Latency: an input that arrives at a random moment during a search
//    (posted from another thread, as the window system would deliver it) and
//    the time until its handler runs: a click on Cancel, an Alt+C, a typed
//    digit. Reported as mean and worst latency in milliseconds.
//  - BM_ProcessMessagesCall: one call of ProcessMessages as a search makes
//    it, once per denominator; nearly every call falls within the dispatch
//    interval of the last one and returns at once, so this is the price of
//    a skipped call.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "Unit1.h"
#include "engine/search.h"
#include "engine/target.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDenominators = 99999;

class CountingSink : public rationary::LineSink {
public:
    void Add(std::string_view) override { ++count; }
    void Clear() override { count = 0; }
    int count = 0;
};

void SetPerDenominator(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kDenominators);
    state.counters["ns_per_denominator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDenominators * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineWalkPi(benchmark::State& state)
{
    rationary::ParseTargetText("3.14159");
    CountingSink fractions, ratios, values;
    const rationary::PumpEvents pump = [] {};
    for (auto _ : state) rationary::SearchFractions(fractions, ratios, values, pump);
    if (fractions.count != 5) state.SkipWithError("the walk did not list five fractions");
    SetPerDenominator(state);
}

void BM_WindowFindPi(benchmark::State& state)
{
    Form1->Edit1->SetText("3.14159");
    for (auto _ : state) {
        Form1->Button1->Click();
        QCoreApplication::processEvents();  // the lists paint their last lines
    }
    if (Form1->Memo1->Lines.Count() != 5) state.SkipWithError("Find did not list five fractions");
    SetPerDenominator(state);
}

// Runs searches back to back until the input posted by `deliver` from
// another thread, at a random moment, has been handled; returns the time from
// posting to handling. `handled` is set by the handler under test.
template <class Deliver>
double MeasureOnce(std::mt19937& random, std::atomic<bool>& handled, Clock::time_point& handledAt,
                   const Deliver& deliver)
{
    handled = false;
    std::uniform_int_distribution<int> delayMicroseconds(200, 8000);
    const auto delay = std::chrono::microseconds(delayMicroseconds(random));
    std::atomic<Clock::rep> postedAt{0};
    std::thread input([&] {
        std::this_thread::sleep_for(delay);
        postedAt = Clock::now().time_since_epoch().count();
        deliver();
    });
    while (!handled) Form1->Button1->Click();
    input.join();
    return std::chrono::duration<double, std::milli>(handledAt.time_since_epoch() - Clock::duration(postedAt.load()))
        .count();
}

void ReportLatency(benchmark::State& state, double total, double worst, int samples)
{
    state.counters["mean_ms"] = total / std::max(samples, 1);
    state.counters["worst_ms"] = worst;
}

// Wraps a control's handler so that the moment it runs is recorded.
void Record(vcl::TNotifyEvent& event, std::atomic<bool>& handled, Clock::time_point& handledAt)
{
    vcl::TNotifyEvent original = event;
    event = [original, &handled, &handledAt](vcl::TObject* sender) {
        if (!handled) handledAt = Clock::now();
        handled = true;
        original(sender);
    };
}

template <class Deliver>
void RunLatency(benchmark::State& state, vcl::TNotifyEvent& event, const char* target, const Deliver& deliver)
{
    const vcl::TNotifyEvent saved = event;
    std::atomic<bool> handled{false};
    Clock::time_point handledAt;
    Record(event, handled, handledAt);
    std::mt19937 random(20261216);
    double total = 0, worst = 0;
    int samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Form1->Edit1->SetText(target);
        state.ResumeTiming();
        const double latency = MeasureOnce(random, handled, handledAt, deliver);
        total += latency;
        worst = std::max(worst, latency);
        ++samples;
    }
    event = saved;
    ReportLatency(state, total, worst, samples);
}

void BM_CancelClickLatency(benchmark::State& state)
{
    QWidget* cancel = Form1->Button2->Widget();
    const QPointF centre(cancel->width() / 2.0, cancel->height() / 2.0);
    RunLatency(state, Form1->Button2->OnClick, "3.14159", [cancel, centre] {
        QCoreApplication::postEvent(
            cancel, new QMouseEvent(QEvent::MouseButtonPress, centre, cancel->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            cancel, new QMouseEvent(QEvent::MouseButtonRelease, centre, cancel->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier));
    });
}

void BM_CancelAcceleratorLatency(benchmark::State& state)
{
    QWidget* window = Form1->Window();
    RunLatency(state, Form1->Button2->OnClick, "3.14159", [window] {
        // The key reaches the window through the event queue; the shortcut
        // machinery then runs in the GUI thread, as for a real key press.
        QMetaObject::invokeMethod(
            window, [window] { QTest::keyClick(window, Qt::Key_C, Qt::AltModifier); }, Qt::QueuedConnection);
    });
}

void BM_TypingLatency(benchmark::State& state)
{
    QWidget* edit = Form1->Edit1->Widget();
    RunLatency(state, Form1->Edit1->OnChange, "3.1415", [edit] {
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9"));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_9, Qt::NoModifier, "9"));
    });
}

void BM_ProcessMessagesCall(benchmark::State& state)
{
    for (auto _ : state) vcl::Application->ProcessMessages();
}

BENCHMARK(BM_ProcessMessagesCall);
BENCHMARK(BM_EngineWalkPi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFindPi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelClickLatency)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_CancelAcceleratorLatency)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TypingLatency)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    vcl::Application->Initialize();
    vcl::Application->Title = "Rationary";
    vcl::Application->SetMessageBoxHook([](const vcl::TMessageBoxRequest&) {});
    vcl::Application->CreateForm<TForm1>(Form1);
    Form1->Show();
    QCoreApplication::processEvents();
    // The input devices that events name are created on first use, as
    // children of the application: create them here, in its thread.
    static_cast<void>(QPointingDevice::primaryPointingDevice());
    static_cast<void>(QInputDevice::primaryKeyboard());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Form1->Close();
    vcl::Application->Run();
    return 0;
}
