// The trace file of one call:
//   at_entry       creates categorize_dll_CCYYMMDD_hhmmss.sss.debug.txt under
//                  a name that no existing file has while the clock moves,
//                  writes the entry banner and the arguments as the host
//                  passed them;
//   before_engine  POSITIVEISLARGE, CATO and INPUT_DATA once filled;
//   after_engine   the work arrays as the engine left them;
//   at_exit        the arguments as they go back, the exit banner; closes it.
// Every matrix is shown transposed, one record per column.
#include "engine/call_trace.h"

#include <string>

#include "engine/trace_file_name.h"
#include "platform/platform.h"
#include "textout/debugging.h"
#include "textout/text_file.h"

namespace categorization {
namespace call_trace {
namespace {

using text_records::Item;

// Opens the trace file of this call under the name read from the local
// clock. The file is created only when no file of that name exists, so that
// no earlier trace is cut, whichever process or loaded copy of the library
// wrote it; a taken name is read again until the clock moves on. Should the
// clock stand still past the bounded wait, the file of the last name read is
// replaced, as a plain open would.
void open_this_call_trace() {
  auto read_name = [] {
    std::string date = text_records::date_stamp();
    std::string time = text_records::time_stamp();
    return trace_file_name::assemble(date, time);
  };
  const trace_file_name::Choice choice = trace_file_name::first_free(
      read_name, [](const std::string& name) { return debugging::open_new_trace_unit(name); },
      platform::steady_microseconds, trace_file_name::kLongestStandstillMicroseconds,
      trace_file_name::kLongestWaitMicroseconds);
  if (!choice.created) debugging::open_trace_unit(choice.name);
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
  open_this_call_trace();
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
