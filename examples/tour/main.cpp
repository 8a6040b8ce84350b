// A first look at Brackenmoor.Common: each chapter shows one part of the library at work.
#include <algorithm>
#include <vector>

#include "tour.h"

namespace tour {

static std::vector<Chapter>& Chapters() {
  static std::vector<Chapter> chapters;
  return chapters;
}

bool AddChapter(const Chapter& chapter) {
  Chapters().push_back(chapter);
  return true;
}

}  // namespace tour

int main() {
  auto chapters = tour::Chapters();
  std::sort(chapters.begin(), chapters.end(),
            [](const tour::Chapter& a, const tour::Chapter& b) { return a.order < b.order; });
  std::cout << "Brackenmoor.Common tour\n";
  for (const auto& chapter : chapters) {
    std::cout << "\n== " << chapter.title << " ==\n";
    chapter.run();
  }
  return 0;
}
