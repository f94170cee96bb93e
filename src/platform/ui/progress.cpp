/*
 * Supplies one NullProgress whose position and maximum all callers share.
 */
#include "platform/ui/progress.h"

IProgress& NoProgress()
{
    static NullProgress instance;
    return instance;
}
