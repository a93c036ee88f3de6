// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interface of a slider with a reading, and the factory that
// gives it to Qt's accessibility in place of Qt's own.

#include "widgets/slider_reading.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QSlider>

#include <cmath>

namespace zefo {

namespace {

// Ties a reading to its slider through a named child object, which SliderFactory looks up when Qt
// asks for the slider's accessible interface; without that child the factory declines.
// SetSliderReading creates or updates the child, and SliderAccessible translates between positions
// and the user's values through it. Changes of value, range, enabled state or reading are
// announced as description changes.
const char* const kReaderName = "zefo_slider_reading";

// Kept as a child of its slider; tells screen readers when the words change.
class SliderReader : public QObject {
 public:
  SliderReader(QSlider& slider, SliderReading reading) : QObject(&slider), slider_(slider), reading_(std::move(reading)) {
    setObjectName(QLatin1String(kReaderName));
    connect(&slider, &QSlider::valueChanged, this, &SliderReader::WordsChanged);
    connect(&slider, &QSlider::rangeChanged, this, &SliderReader::WordsChanged);
    slider.installEventFilter(this);
  }

  // The position that reads as `value`, and so the value a position reads as.
  int PositionFor(int value) const {
    // Mirroring is its own inverse, so one formula serves reading and writing: in a range of 10 to
    // 30, position 12 reads as 28, and 28 written goes to 12.
    return reading_.reversed ? slider_.maximum() + slider_.minimum() - value : value;
  }

  SliderValue Read() const {
    return {PositionFor(slider_.value()), slider_.minimum(), slider_.maximum(), slider_.isEnabled()};
  }

  QString Words() const { return reading_.words ? reading_.words(Read()) : QString(); }

  void SetReading(SliderReading reading) {
    reading_ = std::move(reading);
    WordsChanged();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &slider_ && event->type() == QEvent::EnabledChange) WordsChanged();
    return false;
  }

 private:
  void WordsChanged() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent changed(&slider_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }

  QSlider& slider_;
  SliderReading reading_;
};

SliderReader* ReaderOf(const QSlider& slider) {
  // SliderReader has no Q_OBJECT, so it is searched for by name as a plain QObject and the cast
  // confirms the type.
  return dynamic_cast<SliderReader*>(slider.findChild<QObject*>(QLatin1String(kReaderName), Qt::FindDirectChildrenOnly));
}

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  SliderAccessible(QSlider* slider, SliderReader* reader)
      : QAccessibleWidget(slider, QAccessible::Slider), reader_(reader) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast moves the pointer to the second base class before it becomes a void pointer;
    // returning plain `this` would hand out the wrong address.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    const SliderReader* reader = reader_.data();
    const QString words = reader != nullptr ? reader->Words() : QString();
    if (type == QAccessible::Value) return words.isEmpty() ? QString::number(Read().value) : words;
    if (type == QAccessible::Description) {
      const QString own = QAccessibleWidget::text(type);
      if (words.isEmpty()) return own;
      if (own.isEmpty()) return words;
      // "80 %" before a description "Volume" gives "80 %. Volume"; words that already end in a
      // full stop get only the space.
      return words + (words.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) + own;
    }
    return QAccessibleWidget::text(type);
  }

  QVariant currentValue() const override { return Read().value; }
  QVariant minimumValue() const override { return Read().minimum; }
  QVariant maximumValue() const override { return Read().maximum; }
  QVariant minimumStepSize() const override {
    const QSlider* slider = Slider();
    return slider != nullptr ? slider->singleStep() : 1;
  }
  void setCurrentValue(const QVariant& value) override {
    const SliderReader* reader = reader_.data();
    QSlider* slider = Slider();
    if (reader == nullptr || slider == nullptr) return;
    // The value comes in the user's units and may be fractional: 79.6 rounds to 80, which on a
    // reversed slider of 0 to 100 is position 20. QSlider keeps the result within its range.
    slider->setValue(reader->PositionFor(static_cast<int>(std::lround(value.toDouble()))));
  }

 private:
  QSlider* Slider() const { return qobject_cast<QSlider*>(widget()); }
  SliderValue Read() const {
    const SliderReader* reader = reader_.data();
    return reader != nullptr ? reader->Read() : SliderValue{};
  }

  // Goes null when the reader is destroyed, so an interface still held then gives default values
  // instead of following a dangling pointer.
  QPointer<SliderReader> reader_;
};

QAccessibleInterface* SliderFactory(const QString&, QObject* object) {
  auto* slider = qobject_cast<QSlider*>(object);
  if (slider == nullptr) return nullptr;
  SliderReader* reader = ReaderOf(*slider);
  return reader ? new SliderAccessible(slider, reader) : nullptr;
}

}  // namespace

void SetSliderReading(QSlider& slider, SliderReading reading) {
  // The initialiser of a static runs once, so the factory is registered once however many sliders
  // get a reading.
  static const bool installed = [] {
    QAccessible::installFactory(&SliderFactory);
    return true;
  }();
  Q_UNUSED(installed);
  if (SliderReader* reader = ReaderOf(slider)) {
    reader->SetReading(std::move(reading));
    return;
  }
  new SliderReader(slider, std::move(reading));
  // An interface made before the reading (Qt's own) would stay in use.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&slider);
  // Deleting it also drops it from Qt's cache, so the next query reaches SliderFactory, which now
  // finds the reader.
  if (iface != nullptr && dynamic_cast<SliderAccessible*>(iface) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace zefo
