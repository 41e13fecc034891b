// No exception leaves a handler: connected slots and event handlers alike report it and carry on.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "EditorTestSupport.h"
#include "Errors.h"
#include "ErrorGuard.h"

namespace {

class TThrowingWidget : public QWidget {
protected:
  void mousePressEvent(QMouseEvent*) override { throw EFOpenError("Cannot open file \"x\""); }
};

TEST(ErrorGuardTest, AThrowingSlotShowsTheTextAndTheEditorCarriesOn) {
  QPushButton button("Throw");
  int after = 0;
  ConnectGuarded(&button, &QPushButton::clicked, &button, [] { throw Exception("Error loading project file: x"); });
  QObject::connect(&button, &QPushButton::clicked, &button, [&] { ++after; });
  button.show();
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_EQ(answerer.Texts()[0], "Error loading project file: x");
  EXPECT_EQ(after, 1) << "the signal went on to its other receivers";
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(answerer.Texts().size(), 2);
}

TEST(ErrorGuardTest, AThrowingEventHandlerIsReportedByTheApplication) {
  TThrowingWidget widget;
  widget.resize(50, 50);
  widget.show();
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  QTest::mousePress(&widget, Qt::LeftButton);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_EQ(answerer.Texts()[0], "Cannot open file \"x\"");
  QTest::mouseRelease(&widget, Qt::LeftButton);
}

TEST(ErrorGuardTest, GuardedTellsWhetherItRan) {
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  EXPECT_TRUE(Guarded([] {}));
  EXPECT_FALSE(Guarded([] { throw 42; }));
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_EQ(answerer.Texts()[0], "Unknown error");
}

}  // namespace
