// RecordingPresenter: a presenter that shows nothing and records the boxes it is asked for.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/dialogs/message_box_presenter.h"

namespace brackenmoor::platform {

/// Records every box it is asked to show and answers without blocking: first with the queued
/// answers, in turn, then with the default answer. Safe to use from several threads.
class BRACKENMOOR_PLATFORM_API RecordingPresenter final : public IMessageBoxPresenter {
 public:
  /// A recorder that answers `defaultAnswer` once the queued answers are used up.
  explicit RecordingPresenter(DialogResult defaultAnswer = DialogResult::None);

  /// Queues `answer` for the next box that has no queued answer yet.
  void QueueAnswer(DialogResult answer);
  /// The boxes asked for so far, in order.
  std::vector<MessageBoxRequest> Requests() const;

  /// Records `request`; gives back the next queued answer or the default one.
  DialogResult Show(const MessageBoxRequest& request) override;

 private:
  mutable std::mutex _mutex;
  DialogResult _defaultAnswer;
  std::deque<DialogResult> _answers;
  std::vector<MessageBoxRequest> _requests;
};

}  // namespace brackenmoor::platform
