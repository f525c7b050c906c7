#include "results/ScanLog.h"

namespace kvl {

void WriteScanLog(const SessionState& state, int64_t memberCount, int64_t groupCount)
{
    (void)state;
    (void)memberCount;
    (void)groupCount;
}

} // namespace kvl
