// Windows: opening, binding and closing a generated window of 300 nodes with 100 node
// scripts (the goal is one frame, 16.7 ms), a click injected through the platform
// input to the command of the button under it (the goal is under 50 microseconds), and
// the hover test of one pointer move over the same window with its tooltip label (the
// goal is under 0.1 ms, allocating nothing but what moving the highlight needs).
#include "BenchSupport.h"
#include "WindowBenchRig.h"
#include "engine/ui/Button.h"
#include "menuui/TooltipCollection.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace
{

// 100 buttons, each with a caption and a marker: 300 nodes below the root, 100 scripts;
// with the tooltip label and its background when asked.
std::string generatedWindowText(bool tooltipLabel = false)
{
    std::string children;
    for (int i = 0; i < 100; ++i) {
        if (i)
            children += ",\n";
        children += fmt::format(
            R"({{ "class": "Button", "name": "button{0}", "size": [100, 20], "position": [{1}, {2}],
  "custom": "tooltip(\"Button {0}\"); benchWindowClick({0});",
  "children": [ {{ "class": "Text", "name": "caption{0}", "text": "Caption {0}", "fontSize": 12 }},
                {{ "class": "Node", "name": "marker{0}" }} ] }})",
            i, 10 + (i % 10) * 120, 10 + (i / 10) * 40);
    }
    if (tooltipLabel)
        children += R"(,
{ "class": "ImageView", "name": "toolTipBackground", "size": [16, 16], "anchor": [0.5, 0.5], "visible": false },
{ "class": "Text", "name": "toolTipText", "text": "", "fontSize": 14, "anchor": [0.5, 0.5] })";
    return R"({ "version": 1, "root": { "class": "Layout", "name": "root", "children": [)" + children
        + "] } }";
}

// The generated window, the same with the tooltip label, and a one-button window in the
// folder; answers the folder as a search path.
std::string writeBenchWindows(const std::string& folder)
{
    std::ofstream(folder + "/bench-window.layout.json") << generatedWindowText();
    std::ofstream(folder + "/bench-hover.layout.json") << generatedWindowText(true);
    std::ofstream(folder + "/bench-button.layout.json")
        << R"({ "version": 1, "root": { "class": "Layout", "name": "root", "children": [
             { "class": "Button", "name": "go", "size": [200, 100], "anchor": [0, 0], "position": [100, 100],
               "custom": "benchWindowClick(1);" } ] } })";
    return folder + "/";
}

// A window manager over the sample mod, with the generated windows in a scratch folder on
// its search paths and a command that counts the clicks of their buttons.
struct WindowBench {
    WindowBench()
    {
        rig.sim().commandManager.addCommand("benchWindowClick", [this](unsigned) { ++clicks; });
    }

    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "window" };
    benchsupport::WindowRig rig { t2d::utils::getExecutableDirectory(),
        { writeBenchWindows(folder.path), "art/sd/" } };
    unsigned clicks = 0;
};

} // namespace

static void BM_WindowOpenBindClose(benchmark::State& state)
{
    WindowBench bench;
    bench.rig.timeOpenAndClose(state, "bench-window");
    auto* controller = bench.rig.windows.getWindowController<menuui::WindowController>("bench-window");
    if (!controller || controller->tooltips->getTooltipCount() != 100)
        state.SkipWithError("the generated window did not open with its 100 scripts");
}
BENCHMARK(BM_WindowOpenBindClose)->Unit(benchmark::kMillisecond);

static void BM_WindowClickToCommand(benchmark::State& state)
{
    WindowBench bench;
    bench.rig.windows.showWindow("bench-button");
    bench.rig.app.runFrame();
    // The button's centre, (200, 150) in design points, as a frame pixel (y down).
    const engine::Vec2 pixel(200, benchsupport::kWindowBenchHeight - 150);
    engine::PlatformInput& input = bench.rig.app.getInput();
    for (auto _ : state) {
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    if (bench.clicks != state.iterations())
        state.SkipWithError("the click did not run the button's command each time");
}
BENCHMARK(BM_WindowClickToCommand)->Unit(benchmark::kMicrosecond);

// One pointer move over the 300-node window: the hover test walks the whole visible
// tree. Moves alternate between two points inside one button (0: the tooltip stays),
// between two buttons (1: the highlight and the tooltip text move), or between two
// buttons of the window without a tooltip label (2: only the highlight moves). The
// counter gives the allocations of one move.
static void BM_WindowHoverTest(benchmark::State& state)
{
    WindowBench bench;
    const char* window = state.range(0) == 2 ? "bench-window" : "bench-hover";
    bench.rig.windows.showWindow(window);
    bench.rig.app.runFrame();
    auto* controller = bench.rig.windows.getWindowController<menuui::WindowController>(window);
    engine::Node* root = controller ? controller->getRootNode() : nullptr;
    engine::Node* first = root ? root->getChildByName("button0") : nullptr;
    engine::Node* other = root ? root->getChildByName(state.range(0) ? "button55" : "button0") : nullptr;
    if (!first || !other) {
        state.SkipWithError("the generated window did not open");
        return;
    }
    const auto inside = [](engine::Node* node, float fraction) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width * fraction, size.height / 2));
    };
    const engine::Vec2 points[2] = { inside(first, 0.25f), inside(other, 0.75f) };
    bench.rig.windows.handleMouseMove(points[1]);
    size_t moves = 0;
    const size_t allocationsBefore = benchsupport::allocationCount();
    for (auto _ : state) {
        bench.rig.windows.handleMouseMove(points[moves & 1]);
        ++moves;
    }
    const size_t allocations = benchsupport::allocationCount() - allocationsBefore;
    state.counters["allocations_per_move"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(std::max<size_t>(moves, 1)));
    if (bench.rig.windows.getHighlightedButton() == nullptr)
        state.SkipWithError("no button was highlighted");
}
BENCHMARK(BM_WindowHoverTest)->DenseRange(0, 2)->ArgName("case")->Unit(benchmark::kMicrosecond);
