// The notification view's frame update with twenty lines on screen, none of which
// expires: the cost it adds to every frame while messages are shown.
#include "gameui/NotificationView.h"

#include "WindowBenchRig.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

void BM_NotificationUpdateWith20Lines(benchmark::State& state)
{
    benchsupport::UiResources ui { t2d::utils::getExecutableDirectory() };
    engine::RefPtr<engine::ui::Text> text = engine::ui::Text::create(ui.widgets);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(engine::Size(400, 200));
    gameui::NotificationView view;
    view.setTextControl(text.get());
    for (int i = 0; i < 20; ++i)
        view.notifyFor("Message number " + std::to_string(i), 1.0e9f);
    for (auto _ : state) {
        view.update(1.0f / 60.0f);
        benchmark::DoNotOptimize(view.getLines().size());
    }
}
BENCHMARK(BM_NotificationUpdateWith20Lines);

} // namespace
