#include "program/machine.h"

#include "ground/messages.h"
#include "platform/platform.h"

namespace pw {

Machine::Machine(Platform& platform)
    : screen_(platform),
      console_(screen_.plane(), platform),
      watch_(screen_.plane()),
      waits_(platform, console_),
      editor_(console_, waits_, platform, watch_),
      draw_(screen_, drawState_, watch_),
      runtime_(platform, console_, waits_, watch_),
      shell_(screen_, console_, waits_, editor_, draw_, runtime_, watch_) {}

void Machine::observe(RunObserver& observer) {
  watch_.observe(observer);
  console_.notePaintingIn(&watch_.textArea());
}

int Machine::run() {
  // The only catch in the core: every way out of the shell lands here. Every end but a
  // numbered start-up failure then runs the one end sequence, shutDown, below.
  ExitKeyWait keyWait = ExitKeyWait::kWhenDue;
  try {
    const StartupResult startup = runtime_.startUp();
    if (startup == StartupResult::kEndAtOnce) {
      watch_.runEnds();
      ended_ = true;
      return runtime_.exitStatus();
    }
    if (startup == StartupResult::kReady) shell_.runShell();
  } catch (const RunTimeError& error) {
    runtime_.recordError(error.number());
    rejectedColumn_ = error.rejectedColumn();
    if (rejectedColumn_) rejectedLine_ = shell_.linesRead();
    runtime_.reportError();
  } catch (const ProgramEnd& end) {
    switch (end.reason) {
      case EndReason::kExit:  // "exit": status 0, nothing shown
        runtime_.recordExit();
        break;
      case EndReason::kBreak:  // keys discarded, "*Break*", then the key wait
        runtime_.recordBreak();
        break;
      case EndReason::kWindowClosed:  // the current status; nobody is left to press a key
        keyWait = ExitKeyWait::kNever;
        break;
    }
  }
  runtime_.shutDown(keyWait);
  watch_.runEnds();
  ended_ = true;
  return runtime_.exitStatus();
}

}  // namespace pw

namespace pw {

std::optional<Machine::LineRejection> Machine::lineRejection() const {
  if (!rejectedColumn_) return std::nullopt;
  return LineRejection{runtime_.currentError(), *rejectedColumn_};
}

std::optional<RunEnd> Machine::runEnd() const {
  const ErrorNumber error = runtime_.currentError();
  if (!ended_ && error == 0) return std::nullopt;
  RunEnd end;
  end.status = runtime_.exitStatus();
  end.error = error;
  if (error != 0) end.message = messageText(messageIdOf(error));
  if (rejectedColumn_) {
    end.line = rejectedLine_;
    end.column = *rejectedColumn_;
  }
  return end;
}

Machine::Pen Machine::pen() const {
  const GraphicsCursor& cursor = screen_.cursor();
  return Pen{cursor.x,
             cursor.y,
             screen_.drawingColor(),
             drawState_.scale,
             drawState_.cosFactor,
             drawState_.yToXFactor};
}

}  // namespace pw
