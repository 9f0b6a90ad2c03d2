#pragma once
// WebRunObserver: what the page's playground (web_playground.h) hears from the web backend
// while a run goes on, beside the run's lines (LineListener), and the one thing it asks of
// it: that the run end now.

namespace pw {

class WebRunObserver {
 public:
  // The backend gives the page its thread now: a wait, or a pause in a long script.
  virtual void pageTakesOver(bool typingScript) = 0;
  // True once the run is to end: every wait then ends as a closed window ends it, with no
  // key wait, and the picture is not presented again.
  virtual bool runAbandoned() const = 0;

 protected:
  ~WebRunObserver() = default;
};

}  // namespace pw
