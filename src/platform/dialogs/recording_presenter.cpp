/*
 * Shows nothing: it records each request and answers at once, with queued answers first, in the
 * order they were queued, and the default answer once the queue is empty. One mutex guards both
 * lists.
 */
#include "brackenmoor/platform/dialogs/recording_presenter.h"

namespace brackenmoor::platform {

RecordingPresenter::RecordingPresenter(DialogResult defaultAnswer)
    : _defaultAnswer(defaultAnswer) {}

void RecordingPresenter::QueueAnswer(DialogResult answer) {
  std::lock_guard lock(_mutex);
  _answers.push_back(answer);
}

// Returns a copy, so later boxes do not change it.
std::vector<MessageBoxRequest> RecordingPresenter::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

DialogResult RecordingPresenter::Show(const MessageBoxRequest& request) {
  std::lock_guard lock(_mutex);
  _requests.push_back(request);
  if (_answers.empty())
    return _defaultAnswer;
  const DialogResult answer = _answers.front();
  _answers.pop_front();
  return answer;
}

}  // namespace brackenmoor::platform
