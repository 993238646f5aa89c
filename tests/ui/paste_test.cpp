// Pasting into the program's text boxes, whatever the clipboard holds: an
// empty clipboard (the normal state of a fresh desktop login), text, or data
// without text (an image, an unknown format). Nothing may crash; text goes
// in, anything else leaves the box as it was. A huge paste goes in only as
// far as the box's room, and the simulation keeps its pace.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace tarnwick::ui {
namespace {

// Cleared: no data at all. Empty: data without a single format, which is
// what an X11 clipboard that nobody owns hands out.
enum class Clip { Cleared, Empty, Text, Image, UnknownFormat };
enum class Gesture { CtrlV, ShiftInsert, MiddleClick, Method };

// Fills both the clipboard and the X11-style selection (where the platform
// has one): a middle click pastes the selection.
void SetClipboard(Clip clip) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
    clipboard->clear(mode);
    if (clip == Clip::Cleared) continue;
    auto* data = new QMimeData;  // the clipboard takes it
    if (clip == Clip::Text) data->setText(QStringLiteral("12.5"));
    if (clip == Clip::Image) {
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(Qt::red);
      data->setImageData(image);
    }
    if (clip == Clip::UnknownFormat) data->setData(QStringLiteral("application/x-tarnwick-test"), "\x01\x02");
    clipboard->setMimeData(data, mode);
  }
}

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return qobject_cast<QTextEdit*>(box)->toPlainText();
}

void Paste(QWidget* box, Gesture gesture) {
  box->setFocus();
  switch (gesture) {
    case Gesture::CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
    case Gesture::ShiftInsert: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Gesture::MiddleClick: {
      // A text edit takes its mouse input on its viewport.
      auto* edit = qobject_cast<QTextEdit*>(box);
      QWidget* target = edit ? edit->viewport() : box;
      QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(10, 8));
      break;
    }
    case Gesture::Method:  // the context menu's Paste calls the same slot
      if (auto* line = qobject_cast<QLineEdit*>(box)) line->paste();
      else qobject_cast<QTextEdit*>(box)->paste();
      break;
  }
}

class PasteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>();
    ASSERT_TRUE(testing::ShowStopped(*form));
    ShowDescriptionWindow();
    ASSERT_NE(DescriptionWindow(), nullptr);
  }
  void TearDown() override {
    if (Form2* window = DescriptionWindow()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QGuiApplication::clipboard()->clear();
  }
  std::unique_ptr<Form1> form;
};

TEST_F(PasteTest, EveryTextBoxTakesTextAndIgnoresTheRest) {
  const struct {
    const char* name;
    std::function<QWidget*()> box;
  } boxes[] = {
      {"lag box Text22", [&] { return form->Widget("Text22"); }},
      {"description Text1", [] { return DescriptionWindow()->Text1(); }},
      {"readout Text6", [&] { return form->Widget("Text6"); }},
      {"mode box Text4", [&] { return form->Widget("Text4"); }},
  };
  const Gesture gestures[] = {Gesture::CtrlV, Gesture::ShiftInsert, Gesture::MiddleClick, Gesture::Method};
  const Clip clips[] = {Clip::Cleared, Clip::Empty, Clip::Text, Clip::Image, Clip::UnknownFormat};
  const bool selection = QGuiApplication::clipboard()->supportsSelection();
  for (const auto& b : boxes) {
    for (Gesture gesture : gestures) {
      for (Clip clip : clips) {
        QWidget* box = b.box();
        ASSERT_NE(box, nullptr) << b.name;
        SetClipboard(clip);
        const QString before = TextOf(box);
        Paste(box, gesture);
        const QString after = TextOf(box);
        const auto where = ::testing::Message() << b.name << ", gesture " << static_cast<int>(gesture)
                                                << ", clipboard " << static_cast<int>(clip);
        const bool pastes = gesture != Gesture::MiddleClick || selection;
        if (clip == Clip::Text && pastes) {
          EXPECT_EQ(after.size(), before.size() + 4) << where;
          EXPECT_TRUE(after.contains(QStringLiteral("12.5"))) << where;
        } else {
          EXPECT_EQ(after, before) << where;
        }
      }
    }
  }
}

// One line of text, megabytes long, pasted with Ctrl+V into every kind of
// box: each takes only as much as it holds (a readout a line of
// TextBox::kMaxLength characters, a multi-line box its own text and
// MultiLineTextBox::kMargin more), and then the running timer's ticks go on.
// The rate is printed, not asserted: a busy machine may be slow.
TEST_F(PasteTest, AHugePasteIsCutToTheBoxAndTheTicksGoOn) {
  MultiLineTextBox* description = DescriptionWindow()->Text1();
  auto* lag = qobject_cast<MultiLineTextBox*>(form->Widget("Text22"));
  ASSERT_NE(lag, nullptr);
  const int descriptionCapacity = description->Length() + MultiLineTextBox::kMargin;
  const int lagCapacity = lag->Length() + MultiLineTextBox::kMargin;
  const QString lagText = lag->toPlainText();
  int ticks = 0;
  form->afterTick = [&] { ++ticks; };
  for (const int megabytes : {1, 10}) {
    const QString huge = QString(QStringLiteral("1234567890")).repeated(megabytes * 100'000);
    QGuiApplication::clipboard()->setText(huge);
    const struct {
      const char* name;
      QWidget* box;
      int capacity;
    } boxes[] = {
        {"readout Text6", form->Widget("Text6"), TextBox::kMaxLength},
        {"readout Text3", form->Widget("Text3"), TextBox::kMaxLength},
        {"lag box Text22", lag, lagCapacity},
        {"description Text1", description, descriptionCapacity},
    };
    for (const auto& b : boxes) {
      Paste(b.box, Gesture::CtrlV);
      // Full to the brim, with the paste's start in it.
      EXPECT_EQ(TextOf(b.box).size(), b.capacity) << b.name << ", " << megabytes << " MB";
      EXPECT_TRUE(TextOf(b.box).contains(QStringLiteral("1234567890"))) << b.name;
      Paste(b.box, Gesture::CtrlV);  // no room: nothing more goes in
      EXPECT_EQ(TextOf(b.box).size(), b.capacity) << b.name << ", " << megabytes << " MB";
    }
    // A fixed number of ticks on the running timer, the window painted in
    // between; the cap only catches a hang.
    constexpr int kTicks = 8;
    form->Timer1().start(250);
    QElapsedTimer wall;
    wall.start();
    const int start = ticks;
    while (ticks - start < kTicks && wall.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form->Timer1().stop();
    EXPECT_EQ(ticks - start, kTicks) << megabytes << " MB";
    std::printf("after a %d MB paste: %d ticks in %lld ms (real time: %d ms)\n", megabytes, ticks - start,
                static_cast<long long>(wall.elapsed()), kTicks * 250);
    // Room again for the next paste.
    description->SetText(DescriptionText());
    lag->SetText(lagText);
    for (const char* name : {"Text6", "Text3"}) qobject_cast<QLineEdit*>(form->Widget(name))->clear();
  }
}

}  // namespace
}  // namespace tarnwick::ui
