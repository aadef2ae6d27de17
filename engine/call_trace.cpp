// The trace file of one call:
//   at_entry       creates categorize_dll_CCYYMMDD_hhmmss.sss.debug.txt (an
//                  existing file of that name starts empty again), writes the
//                  entry banner and the arguments as the host passed them;
//   before_engine  POSITIVEISLARGE, CATO and INPUT_DATA once filled;
//   after_engine   the work arrays as the engine left them;
//   at_exit        the arguments as they go back, the exit banner; closes it.
// Every matrix is shown transposed, one record per column.
#include "engine/call_trace.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "textout/debugging.h"
#include "textout/text_file.h"

namespace categorization {
namespace call_trace {
namespace {

using text_records::Item;

constexpr std::size_t kNameField = 64;
constexpr std::string_view kNamePrefix = "categorize_dll_";
constexpr std::string_view kNameEnding = ".debug.txt";

// The name assembled in a 64-character field: each piece is cut to the room
// the pieces before it leave. With stamps of 8 and 10 characters nothing is
// cut and the name has 44 characters; the blanks after it are not part of
// the name.
std::string trace_file_name(std::string_view date, std::string_view time) {
  std::string name(kNamePrefix);
  for (std::string_view piece : {date, std::string_view("_"), time, kNameEnding})
    name.append(piece.substr(0, kNameField - name.size()));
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
  std::string date = text_records::date_stamp();
  std::string time = text_records::time_stamp();
  debugging::open_trace_unit(trace_file_name(date, time));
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
