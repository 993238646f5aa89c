// Every caption and start-up text of both windows fits its element: laid
// out with the font the element really uses, at its width, with its wrapping
// and alignment, no line runs past the sides (a cut word) and no line of text
// lies below the bottom (a lost line). Run at scale 1 and, as its own test,
// at QT_SCALE_FACTOR=2.
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_helpers.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/toolkit/twips.h"

namespace tarnwick::ui {
namespace {

// One laid-out line: its extent along the line (advances, aligned within
// the box), the lowest point of its glyphs' ink, and its text.
struct LineBox {
  qreal left, right;
  qreal inkBottom;
  QString content;
};

// The ink's lowest point of a line whose baseline lies at `baseline`.
qreal InkBottom(const QString& text, const QFont& font, QPaintDevice* device, qreal baseline) {
  return baseline + QFontMetricsF(font, device).tightBoundingRect(text).bottom();
}

// Checks laid-out lines against a box of `width` x `height` pixels: a line
// that runs past a side loses letters, a line whose glyphs reach below the
// bottom is lost. Less than half a device pixel beyond an edge is only the
// edge of an anti-aliased pixel. Lines of blanks only (the lag box's empty
// last line) show nothing. Returns what does not fit, or an empty string.
QString Misfits(const std::vector<LineBox>& lines, qreal width, qreal height, qreal pixelRatio) {
  const qreal slack = 0.5 / pixelRatio;
  QString problems;
  for (const LineBox& line : lines) {
    if (line.content.trimmed().isEmpty()) continue;
    if (line.left < -slack || line.right > width + slack) {
      problems += QStringLiteral(" [\"%1\" spans x %2..%3 of %4]")
                      .arg(line.content).arg(line.left, 0, 'f', 1).arg(line.right, 0, 'f', 1).arg(width);
    }
    if (line.inkBottom > height + slack) {
      problems += QStringLiteral(" [\"%1\" reaches y %2, below %3]")
                      .arg(line.content).arg(line.inkBottom, 0, 'f', 1).arg(height);
    }
  }
  return problems;
}

// The lines of a laid-out text, with `origin` added to their positions.
void CollectLines(const QTextLayout& layout, const QString& text, QPaintDevice* device,
                  QPointF origin, std::vector<LineBox>& lines) {
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const QString content = text.mid(line.textStart(), line.textLength());
    const QRectF extent = line.naturalTextRect().translated(origin);
    lines.push_back({extent.left(), extent.right(),
                     InkBottom(content, layout.font(), device, origin.y() + line.y() + line.ascent()),
                     content});
  }
}

// A label's caption as the container paints it: from the top, wrapped at
// word boundaries, left or centred, with the line spacing of the font.
std::vector<LineBox> LayOutCaption(const QString& caption, const QFont& font, QPaintDevice* device,
                                   qreal width, bool centred) {
  QTextLayout layout(caption, font, device);
  QTextOption option(centred ? Qt::AlignHCenter : Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  const qreal leading = QFontMetricsF(font, device).leading();
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (y > 0) y += leading;
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  std::vector<LineBox> lines;
  CollectLines(layout, caption, device, QPointF(0, 0), lines);
  return lines;
}

// One line of text starting `left` pixels into a box, vertically centred.
LineBox OneLine(const QString& text, const QFont& font, QPaintDevice* device, qreal left,
                qreal boxHeight) {
  const QFontMetricsF metrics(font, device);
  const qreal top = (boxHeight - metrics.height()) / 2;
  return {left, left + metrics.horizontalAdvance(text),
          InkBottom(text, font, device, top + metrics.ascent()), text};
}

// The lines of a multi-line text box as its own document lays them out,
// in the coordinates of its viewport.
std::vector<LineBox> DocumentLines(QTextEdit& edit) {
  std::vector<LineBox> lines;
  QTextDocument& document = *edit.document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    CollectLines(*block.layout(), block.text(), edit.viewport(), origin, lines);
  }
  return lines;
}

// What does not fit in one element's box, or an empty string.
QString ElementMisfits(const ElementSpec& row, QWidget* widget, Surface* container) {
  if (row.kind == ElementKind::Label) {
    QRectF box = TwipsRect(row.left, row.top, row.width, row.height);
    if (row.flags & kBorder) box.adjust(1, 1, -1, -1);
    const auto lines = LayOutCaption(QString::fromLatin1(row.text), container->font(), container,
                                     box.width(), row.flags & kCentred);
    return Misfits(lines, box.width(), box.height(), container->devicePixelRatioF());
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect label = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The caption is centred in the contents.
    const qreal width = QFontMetricsF(button->font(), button).horizontalAdvance(button->text());
    return Misfits({OneLine(button->text(), button->font(), button, (label.width() - width) / 2,
                            label.height())},
                   label.width(), label.height(), button->devicePixelRatioF());
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // The text area inside the sunken frame: a line edit starts its text
    // 2 px in from the left (centred text too, once it is wider than the
    // area less 2 px a side) and clips it at the area's edges.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return Misfits({OneLine(edit->text(), edit->font(), edit, 2, area.height())}, area.width(),
                   area.height(), edit->devicePixelRatioF());
  }
  if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
    return Misfits(DocumentLines(*edit), edit->viewport()->width(), edit->viewport()->height(),
                   edit->devicePixelRatioF());
  }
  return QStringLiteral(" [no check for this kind of element]");
}

TEST(CaptionsFit, EveryCaptionAndStartUpTextOfTheMainWindow) {
  Form1 form;
  ASSERT_TRUE(testing::ShowStopped(form));
  int checked = 0;
  for (const ElementSpec& row : Form1Layout()) {
    if (!row.text || row.kind == ElementKind::Line || row.kind == ElementKind::Shape) continue;
    QWidget* widget = form.Widget(QString::fromLatin1(row.name));
    Surface* container = form.Container(row.container ? QString::fromLatin1(row.container) : QString());
    EXPECT_EQ(ElementMisfits(row, widget, container).toStdString(), "")
        << row.name << " at scale " << form.devicePixelRatioF();
    ++checked;
  }
  // 36 captioned labels, 23 text boxes, 3 buttons.
  EXPECT_EQ(checked, 62);
}

TEST(CaptionsFit, TheDescriptionWindowsButtonAndText) {
  Form2 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const ElementSpec& row : Form2WindowLayout().elements) {
    EXPECT_EQ(ElementMisfits(row, window.findChild<QWidget*>(QString::fromLatin1(row.name)), nullptr)
                  .toStdString(),
              "")
        << row.name << " at scale " << window.devicePixelRatioF();
  }
}

}  // namespace
}  // namespace tarnwick::ui
