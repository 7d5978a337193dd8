// The engine's own lines, and the job context that reports print.
#include <cstdio>
#include <cstring>

#include "BDataCheckIF.h"
#include "CDataCheckEngine.h"
#include "EngineTexts.h"
#include "TextFormat.h"


// Loads the text into the line buffer and logs it as information. It overwrites m_lineBuffer, so a
// caller that built a line there must send it first.
void CDataCheckEngine::PrintText(unsigned id)
{
    if (!m_interface) return;
    m_interface->LoadText(id, m_lineBuffer, kLineSize);
    m_interface->MsgLogInformation(m_lineBuffer);
}

// The text is loaded into the format buffer so that FormatTextTo can write the finished line into
// the line buffer; the two buffers stay separate for that reason.
void CDataCheckEngine::PrintTextWith(unsigned id, const char* param)
{
    if (!m_interface) return;
    m_interface->LoadText(id, m_formatBuffer, kLineSize);
    const char* params[1] = {param};
    FormatTextTo(m_lineBuffer, kLineSize, m_formatBuffer, params, 1);
    m_interface->MsgLogInformation(m_lineBuffer);
}

// Sends the code line as a warning or an error, then the text line. PrintText reuses the line
// buffer, so the code line has to be sent first. Nothing is counted here.
void CDataCheckEngine::PrintCode(uint32_t code, unsigned textId, bool warning)
{
    if (!m_interface) return;
    std::snprintf(m_lineBuffer, kLineSize, "Error : %08X", code);
    if (warning) m_interface->MsgWarning(m_lineBuffer);
    else m_interface->MsgError(m_lineBuffer);
    PrintText(textId);
}

void CDataCheckEngine::ReportJobApiFailure()
{
    // The run's count is raised before the interface check, so a run without an interface still
    // ends with an error. The module's count is left as it was.
    ++m_runErrors;
    if (!m_interface) return;
    std::snprintf(m_lineBuffer, kLineSize, "Error        : %08X", ENGINE_JOB_API_FAILED);
    m_interface->MsgError(m_lineBuffer);
    PrintText(kTextInternalError);
}

// Logged as an error, not a warning, and not counted.
void CDataCheckEngine::ReportAllocFailure() { PrintCode(ENGINE_ALLOC_FAILED, kTextInternalError, false); }

// Text and value on one line: "Job name   : " followed by the name.
void CDataCheckEngine::PrintJobLines(const CheckJobInfo& job, int entryIndex)
{
    if (!m_interface) return;
    // snprintf cuts the joined text and value at kLineSize.
    auto line = [&](unsigned id, const char* value) {
        m_interface->LoadText(id, m_formatBuffer, kLineSize);
        std::snprintf(m_lineBuffer, kLineSize, "%s%s", m_formatBuffer, value);
        m_interface->MsgLogInformation(m_lineBuffer);
    };
    line(kTextJobName, m_displayNames[entryIndex]);
    line(kTextRevision, m_displayRevisions[entryIndex]);
    // Any nonzero side prints the bottom text; zero prints the top text.
    PrintText(job.Side != 0 ? kTextBottom : kTextTop);
}

void CDataCheckEngine::PrintJobContext(const CheckJobInfo* entries, int mode)
{
    // Only the first two entries are printed, and i picks their display names. Mode 1 skips an
    // entry whose SourceKind is 0. Modes 2 and 3 put lane number 1 or 2 before each entry. Any
    // other mode prints both entries without lane numbers.
    for (int i = 0; i < 2; ++i) {
        if (mode == 1 && entries[i].SourceKind == 0) continue;
        if (mode == 2 || mode == 3) PrintLaneNumber(i + 1);
        PrintJobLines(entries[i], i);
    }
}

void CDataCheckEngine::PrintModuleHeader(int m)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", m);
    PrintText(kTextDashes);
    PrintTextWith(kTextModuleNumber, number);
    PrintText(kTextDashes);
}

void CDataCheckEngine::PrintLaneNumber(int n)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", n);
    PrintTextWith(kTextLaneNumber, number);
}

void CDataCheckEngine::PrintOkIfNoError()
{
    // Prints "OK" only when no finding was counted for the module since ResetModuleErrorCount.
    if (m_moduleErrors == 0) PrintText(kTextOk);
}

void CDataCheckEngine::SetContext(const CheckJobInfo& job)
{
    // Copies all 128 bytes and forces the last one to a terminator, so an unterminated source is
    // cut to 127 characters.
    auto copy = [](char (&dst)[128], const char (&src)[128]) {
        std::memcpy(dst, src, sizeof dst);
        dst[sizeof dst - 1] = '\0';
    };
    copy(m_context.JobName, job.JobName);
    copy(m_context.Revision, job.Revision);
    m_context.Side = job.Side;
    m_context.GroupFlag = job.GroupFlag;
    // When the flag is clear the group name is emptied, so a group name from an earlier job never
    // shows.
    if (job.GroupFlag != 0) copy(m_context.GroupName, job.GroupName);
    else m_context.GroupName[0] = '\0';
    copy(m_context.ModelName, job.ModelName);
    copy(m_context.LineName, job.LineName);
    m_context.SourceKind = job.SourceKind;
}
