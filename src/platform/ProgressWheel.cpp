/*
 * Draws a ring of fading spokes, turned by a timer that runs only between the widget's show and
 * hide events. Each tick advances one counter and asks for a repaint, which derives the opacity of
 * every spoke from that counter. Whether the wheel spins is read from the timer itself, so no
 * separate flag has to be kept in step.
 */
#include "platform/ProgressWheel.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 80;

class WheelWidget : public QWidget {
 public:
  WheelWidget() {
    timer_.setInterval(kStepMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      step_ = (step_ + 1) % kSpokes;
      update();
    });
  }
  bool Turning() const { return timer_.isActive(); }

 protected:
  void showEvent(QShowEvent*) override { timer_.start(); }
  void hideEvent(QHideEvent*) override { timer_.stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double r = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
      // Adding kSpokes keeps the remainder from going negative. With step_ 2, spoke 2 has age 0
      // and is opaque; spoke 3 has age 11 and is faintest, at 1/12.
      const int age = (step_ - i + kSpokes) % kSpokes;
      QColor c = palette().color(QPalette::WindowText);
      c.setAlphaF(1.0 - age / static_cast<double>(kSpokes));
      QPen pen(c, std::max(1.5, r / 5));
      pen.setCapStyle(Qt::RoundCap);
      p.setPen(pen);
      const double a = i * 2 * M_PI / kSpokes;
      p.drawLine(QPointF(std::cos(a) * r * 0.45, std::sin(a) * r * 0.45), QPointF(std::cos(a) * r * 0.9, std::sin(a) * r * 0.9));
    }
  }

 private:
  QTimer timer_;
  int step_ = 0;
};
}  // namespace

ProgressWheel::ProgressWheel(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : Control(window, new WheelWidget) {
  SetBounds(left, top, width, height);
}

bool ProgressWheel::Spinning() const {
  auto* w = static_cast<WheelWidget*>(Widget());
  return w && w->Turning();
}

}  // namespace platform
