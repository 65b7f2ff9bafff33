#include "texconv/blockloop/AvailableThreads.h"

#include <omp.h>

namespace texconv {

int AvailableThreads()
{
    return omp_get_active_level() < omp_get_max_active_levels() ? omp_get_max_threads() : 1;
}

}  // namespace texconv
