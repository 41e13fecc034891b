// No exception leaves a handler: connected slots and event handlers alike report it and carry on.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "EditorTestSupport.h"
#include "Errors.h"
#include "ErrorGuard.h"

namespace {

// Its handler of an event of its own throws. (An input handler would do as well, but Qt's input
// delivery keeps state of its own that an exception passing through it leaks.)
class TThrowingWidget : public QWidget {
protected:
  bool event(QEvent* AEvent) override {
    if (AEvent->type() == QEvent::User) throw EFOpenError("Cannot open file \"x\"");
    return QWidget::event(AEvent);
  }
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
  widget.show();
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_EQ(answerer.Texts()[0], "Cannot open file \"x\"");
  EXPECT_TRUE(widget.isVisible());
}

TEST(ErrorGuardTest, GuardedTellsWhetherItRan) {
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  EXPECT_TRUE(Guarded([] {}));
  EXPECT_FALSE(Guarded([] { throw 42; }));
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_EQ(answerer.Texts()[0], "Unknown error");
}

}  // namespace
