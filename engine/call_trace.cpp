// The trace file of one call:
//   at_entry       creates categorize_dll_CCYYMMDD_hhmmss.sss.debug.txt (an
//                  existing file of that name starts empty again; the name is
//                  never the previous trace's while the clock moves), writes
//                  the entry banner and the arguments as the host passed them;
//   before_engine  POSITIVEISLARGE, CATO and INPUT_DATA once filled;
//   after_engine   the work arrays as the engine left them;
//   at_exit        the arguments as they go back, the exit banner; closes it.
// Every matrix is shown transposed, one record per column.
#include "engine/call_trace.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/trace_file_name.h"
#include "platform/platform.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace categorization {
namespace call_trace {
namespace {

using text_records::Item;

// The name of the trace file this loaded library wrote last (empty before
// its first traced call). Plain storage, so that nothing runs when the
// library is loaded or unloaded.
char last_name[trace_file_name::kNameField];
std::size_t last_name_length = 0;

// The trace name of this call, read from the local clock. When it equals the
// last trace's name (a call within the same millisecond, or the same clock
// tick), the clock is read again until it moves on, so that the earlier trace
// is kept; a clock that stands still is given up on after a bounded wait.
std::string this_call_trace_name() {
  auto read_name = [] {
    std::string date = text_records::date_stamp();
    std::string time = text_records::time_stamp();
    return trace_file_name::assemble(date, time);
  };
  std::string name =
      trace_file_name::unlike_last(std::string_view(last_name, last_name_length), read_name,
                                   platform::steady_microseconds,
                                   trace_file_name::kLongestWaitMicroseconds);
  last_name_length = name.copy(last_name, sizeof(last_name));
  return name;
}

void empty_record() { text_records::write_free_record(debugging::TRACE_UNIT(), nullptr, 0); }

void write_arguments(const Arguments& arguments) {
  debugging::displaystaterl8array1("CaseDataVector", arguments.CaseDataVector,
                                   arguments.numCases);
  debugging::displaystateint("positivityFlag", arguments.positivityFlag);
  debugging::displaystateint("numCases", arguments.numCases);
  debugging::displaystateint("numNormal", arguments.numNormal);
  debugging::displaystateint("numAbnormal", arguments.numAbnormal);
  debugging::displaystateint("maxCategories", arguments.maxCategories);
  debugging::displaystateint("idebug", arguments.idebug);
  debugging::displaystateint("numCategories", arguments.numCategories);
  debugging::displaystaterl8array1("CaseCatVector", arguments.CaseCatVector,
                                   arguments.numCases);
}

}  // namespace

void at_entry(const Arguments& arguments) {
  debugging::open_trace_unit(this_call_trace_name());
  text_records::TextFile& unit = debugging::TRACE_UNIT();
  text_records::write_free_record(unit, {Item("***** Entering categorize.dll *****")});
  empty_record();
  write_arguments(arguments);
  debugging::displaystateint("positivityFlag", arguments.positivityFlag);
}

void before_engine(const WorkArrays& arrays) {
  empty_record();
  debugging::displaystatelog("POSITIVEISLARGE", arrays.positiveIsLarge);
  debugging::displaystateintarray2r("CATO", arrays.cato, 2, arrays.maxCategories, 1);
  debugging::displaystaterl8array2r("INPUT_DATA", arrays.inputData, 2, arrays.maxClassSize, 1);
  debugging::displaystatemsg("Calling CATGRZ ...");
  empty_record();
}

void after_engine(const WorkArrays& arrays) {
  empty_record();
  debugging::displaystatemsg("... returning from CATGRZ");
  debugging::displaystatelog("POSITIVEISLARGE", arrays.positiveIsLarge);
  debugging::displaystaterl8array2r("INPUT_DATA", arrays.inputData, 2, arrays.maxClassSize, 1);
  debugging::displaystateintarray2r("CATO", arrays.cato, 2, arrays.maxCategories, 1);
  debugging::displaystateintarray2r("CASE_CAT", arrays.caseCat, 2, arrays.maxClassSize, 1);
  empty_record();
}

void at_exit(const Arguments& arguments) {
  text_records::TextFile& unit = debugging::TRACE_UNIT();
  write_arguments(arguments);
  empty_record();
  text_records::write_free_record(unit, {Item("***** Exiting categorize.dll *****")});
  text_records::close_text_file(unit);
}

}  // namespace call_trace
}  // namespace categorization
