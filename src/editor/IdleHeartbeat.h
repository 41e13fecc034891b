#pragma once
// Qt has no "message queue ran empty" event. The heartbeat stands in for it: input and paint events
// arm one zero-timeout timer (however many arrive, one tick follows once they are handled); a tick that
// answers false arms it again at once; a tick that answers true lets the editor sleep until the next
// input, so an idle editor uses no processor time.
#include <QObject>
#include <QTimer>

#include <functional>

class TIdleHeartbeat : public QObject {
public:
  // AOnIdle is the tick; its result is the "done" answer. Watches every event of the application.
  explicit TIdleHeartbeat(std::function<bool()> AOnIdle, QObject* AParent = nullptr);
  ~TIdleHeartbeat() override;

  // Asks for a tick after the events now queued (what an input event does).
  void Wake();
  bool Pending() const { return FTimer.isActive(); }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Tick();

  std::function<bool()> FOnIdle;
  QTimer FTimer;
};
