// Any text, from any start index: no crash, next within the text and not before the start,
// a known status, a finite value and 0 unless the scan succeeded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/entry/number_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t start = data[0] % 8;  // the first byte picks where the scan begins
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const nelto::ScanResult r = nelto::scanNumber(text, start);
    const bool known = r.status == nelto::ScanStatus::Ok ||
                       r.status == nelto::ScanStatus::Overflow ||
                       r.status == nelto::ScanStatus::TypeMismatch;
    if (!known || r.next > text.size() || r.next < std::min(start, text.size())) std::abort();
    if (!std::isfinite(r.value)) std::abort();
    if (r.status != nelto::ScanStatus::Ok && r.value != 0) std::abort();
    return 0;
}
