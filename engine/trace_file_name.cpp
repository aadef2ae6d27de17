/*
 * Joins the pieces in order, each limited to the room left, so name never outgrows kNameField and
 * the unsigned subtraction cannot wrap around.
 */
#include "engine/trace_file_name.h"

namespace categorization {
namespace trace_file_name {

std::string assemble(std::string_view date, std::string_view time) {
  constexpr std::string_view kPrefix = "categorize_dll_";
  constexpr std::string_view kEnding = ".debug.txt";
  std::string name(kPrefix);
  for (std::string_view piece : {date, std::string_view("_"), time, kEnding})
    name.append(piece.substr(0, kNameField - name.size()));
  return name;
}

}  // namespace trace_file_name
}  // namespace categorization
