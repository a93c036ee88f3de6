#include "message_box.h"
#include "transport.h"

#include <cmath>

namespace zefo {

namespace {

// Switches the position timer off for as long as the dialog is open.
class TimerPause {
 public:
  explicit TimerPause(QTimer& timer) : timer_(timer) { timer_.stop(); }
  ~TimerPause() { timer_.start(); }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  QTimer& timer_;
};

}  // namespace

void Transport::AudireOnClick() {
  if (!paused_) {
    if (audireOn_) {
      SetAudireOn(false);
    } else {
      ShowMessage({QStringLiteral("Точное позиционирование можно включить только когда проигрыватель "
                                  "находится в режиме \"Пауза\""),
                   QStringLiteral("Неправильное использование функции:"), MessageBoxSpec::Icon::None});
    }
    return;
  }

  TimerPause timerOff(pozUpdate_);
  if (!segmentDialog_) return;
  const SegmentChoice choice = segmentDialog_(ProposeSegment(poz_.Maximum(), poz_.Position()));
  // Unchecked: nothing changes, and a loop already on keeps its bounds.
  if (!choice.onOff) return;

  segment_ = {choice.first, choice.life};
  SetAudireOn(true);
  SetAutoRepeat(true);
  SetMixPL(false);
  poz_.SetPosition(static_cast<int>(std::trunc(choice.first)));
  SeekToSlider();
  ResumeAndRefocus();
}

}  // namespace zefo
