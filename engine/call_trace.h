// The trace file of a call with a non-zero idebug: the arguments as the host
// passed them, the work arrays before and after the engine, and the arguments
// as they go back, between an entry and an exit banner.
#ifndef CATEGORIZER_ENGINE_CALL_TRACE_H
#define CATEGORIZER_ENGINE_CALL_TRACE_H

#include <cstdint>

namespace categorization {
namespace call_trace {

// The host's arguments, as the trace shows them.
struct Arguments {
  const double* CaseDataVector;
  std::int32_t positivityFlag;
  std::int32_t numCases;
  std::int32_t numNormal;
  std::int32_t numAbnormal;
  std::int32_t maxCategories;
  std::int32_t idebug;
  std::int32_t numCategories;
  const double* CaseCatVector;
};

// The entry's work arrays, column-major, 2 rows each.
struct WorkArrays {
  std::int32_t positiveIsLarge;
  const double* inputData;    // 2 x maxClassSize
  const std::int32_t* cato;   // 2 x maxCategories
  const std::int32_t* caseCat;  // 2 x maxClassSize
  std::int32_t maxClassSize;
  std::int32_t maxCategories;
};

// Creates the trace file and writes the entry banner and the arguments.
void at_entry(const Arguments& arguments);
// Before the engine runs: POSITIVEISLARGE, CATO and INPUT_DATA.
void before_engine(const WorkArrays& arrays);
// After the engine: POSITIVEISLARGE, INPUT_DATA, CATO and CASE_CAT.
void after_engine(const WorkArrays& arrays);
// The outgoing arguments and the exit banner; closes the trace file.
void at_exit(const Arguments& arguments);

}  // namespace call_trace
}  // namespace categorization

#endif
