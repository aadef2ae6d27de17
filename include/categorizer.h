/*
 * categorizer: turns the continuous results of a diagnostic test into
 * ordinal categories for ROC analysis.
 *
 * Categorize_ is the library's only entry. Every argument is passed by
 * address. The caller passes the numNormal actually-normal test result values
 * followed by the numAbnormal actually-abnormal ones in CaseDataVector and
 * receives the number of categories made in *numCategories and, for every
 * case, its category (1 = least suspicious) as a double in CaseCatVector, at
 * the position its value has in CaseDataVector.
 *
 *   positivityFlag  0: larger values indicate abnormality; otherwise smaller.
 *   numCases        how many elements of CaseCatVector are cleared to 0 first
 *                   (and how many the call trace shows); it is never compared
 *                   with numNormal + numAbnormal.
 *   maxCategories   upper bound on the number of categories.
 *   idebug          0: no file; 1: report "categorization.out" and a call
 *                   trace; any other value: the call trace only. Files are
 *                   written to the current directory.
 *
 * Both vectors must hold at least
 * max(numCases, max(numNormal, 0) + max(numAbnormal, 0)) elements. Nothing is
 * validated and no status is returned. A file or storage failure ends the
 * process (exit code 12 or 16).
 *
 * Calls must not overlap: the library keeps its working variables in static
 * storage and takes no lock, so a host calls it from one thread at a time.
 * The report has one fixed name, so processes that report at the same time
 * need a current directory each: in a shared one they write over each
 * other's report, and on Windows the later one ends with exit code 12.
 * Traces need no such care: a traced call never replaces an existing trace
 * file, whichever process wrote it.
 *
 * Each load of the Windows DLL leaves about 19 KB of the C++ runtime's
 * storage behind in the process when it is unloaded; a host that makes very
 * many loads should keep the DLL loaded between data sets.
 *
 * The first call after the library is loaded leaves the calling thread's x87
 * precision at 53 bits and its floating-point exceptions masked (the SSE
 * exceptions too, on processors that report "GenuineIntel"); the rounding
 * direction stays as the host set it. The effect lasts after the call, so
 * long double arithmetic on that thread is rounded to double from then on.
 * Later calls leave the calling thread's exception masks and precision as
 * they find them.
 */
#ifndef CATEGORIZER_H
#define CATEGORIZER_H

#include <stdint.h>

/* Empty for hosts; the library's own build marks the export. */
#ifndef CATEGORIZER_EXPORT
#if defined(CATEGORIZER_BUILDING) && defined(_WIN32)
#define CATEGORIZER_EXPORT __declspec(dllexport)
#elif defined(CATEGORIZER_BUILDING)
#define CATEGORIZER_EXPORT __attribute__((visibility("default")))
#else
#define CATEGORIZER_EXPORT
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

CATEGORIZER_EXPORT void Categorize_(const double *CaseDataVector,
                                    const int32_t *positivityFlag,
                                    const int32_t *numCases,
                                    const int32_t *numNormal,
                                    const int32_t *numAbnormal,
                                    const int32_t *maxCategories,
                                    const int32_t *idebug,
                                    int32_t *numCategories,
                                    double *CaseCatVector);

#ifdef __cplusplus
}
#endif

#endif
