// The stored winnings report's parser on any text: a report it accepts keeps
// the promises of the stored format and reads back the same after being
// written again; anything else is refused with a reason.

#include <string>
#include <string_view>

#include "common/WinningReport.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const auto report = Common::WinningReport::Parse(text, problem);
  if (!report) {
    fuzz::Check(!problem.empty(), "a refusal gives its reason");
    return 0;
  }
  fuzz::Check(report->amount >= 1 && report->amount <= Common::WinningReport::MaxAmount, "an amount in range");
  if (report->remainingAfterConfirmation)
    fuzz::Check(*report->remainingAfterConfirmation >= 0 &&
                    *report->remainingAfterConfirmation <= Common::WinningReport::MaxAmount,
                "a remaining amount in range");
  const std::string stored = report->Serialise();
  std::string again;
  const auto reread = Common::WinningReport::Parse(stored, again);
  fuzz::Check(reread.has_value(), "a written report reads back");
  fuzz::Check(reread->reportId == report->reportId && reread->amount == report->amount &&
                  reread->statisticName == report->statisticName &&
                  reread->remainingAfterConfirmation == report->remainingAfterConfirmation,
              "a written report reads back the same");
  fuzz::Check(reread->Serialise() == stored, "writing is stable");
  return 0;
}
