// Report file lines; the text writer that produces them is not built yet, so
// a report is not written.
#include "engine/report.h"

namespace categorization {
namespace report {

void open() {}
void close() {}
void write_case_counts(std::int32_t, std::int32_t, std::int32_t) {}
void write_direction(bool) {}
void write_truth_runs(std::int32_t, const double*, const double*) {}
void write_mirvex5_announcement(std::int32_t) {}
void write_closest_run(std::int32_t, double) {}
void write_grid_selection(std::int32_t, std::int32_t, const double*, const double*) {}
void write_gap_filling_header(std::int32_t) {}
void write_added_run(std::int32_t, double, double) {}
void write_all_runs_used(std::int32_t) {}
void write_category_count(std::int32_t, std::int32_t) {}
void write_boundaries(std::int32_t, const double*, const std::int32_t*) {}

}  // namespace report
}  // namespace categorization
