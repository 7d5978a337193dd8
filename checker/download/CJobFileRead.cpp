/*
 * Closes the job handle on destruction, but only once it was opened.
 */
#include "CJobFileRead.h"

#include "JobAccess.h"

CJobFileRead::~CJobFileRead()
{
    if (!open) return;
    JobIfClose(handle, &record);
    open = 0;
}
