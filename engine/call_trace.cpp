// Call trace; the trace writers are not built yet, so no trace is written.
#include "engine/call_trace.h"

namespace categorization {
namespace call_trace {

void at_entry(const Arguments&) {}
void before_engine(const WorkArrays&) {}
void after_engine(const WorkArrays&) {}
void at_exit(const Arguments&) {}

}  // namespace call_trace
}  // namespace categorization
