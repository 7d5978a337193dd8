// The check interface object behind the exports: initialisation, termination
// and the start requests.
#pragma once
#include <string>

#include "BDataCheckIF.h"
#include "InstallPaths.h"

class CDataCheckEngine;

// Interface codes.
constexpr uint32_t ZEPIF_HOST_FUNCTION_MISSING = 0x71000000;
constexpr uint32_t ZEPIF_INSTALL_NOT_AVAILABLE = 0x71000001;
constexpr uint32_t ZEPIF_LANGUAGE_ABNORMAL = 0x71000003;
constexpr uint32_t ZEPIF_LANGUAGE_NOT_DESIGNATED = 0x71000004;
constexpr uint32_t ZEPIF_VISION_NOT_LOADED = 0x71000005;
constexpr uint32_t ZEPIF_ENGINE_NOT_CREATED = 0x71000100;

class CZEPDataCheckIF : public BDataCheckIF {
public:
    // Creates the interface on first call; null when that fails.
    static CZEPDataCheckIF* GetInstance();
    // The interface if one exists (does not create one).
    static CZEPDataCheckIF* Existing();

    ~CZEPDataCheckIF() override;
    int InitializeDll() override;
    int TerminateDll() override;
    int StartEx(CheckJobInfoEx* p) override;
    int Start(CheckJobInfo* p) override;
    void GetVersion(char* buffer) override;
    void DisplayWarning2(uint32_t, uint32_t) override {}
    void DisplayWarning(uint32_t) override {}
    void CountError() override;
    int StartExTempJob(CheckJobInfoEx* run, CheckJobInfo* display) override;
    int StartTempJob(CheckJobInfo* run, CheckJobInfo* display) override;
    int multiStart(CheckJobList* list) override;

    bool Initialised() const { return m_initialised == 1; }

private:
    CZEPDataCheckIF();
    // Loads the language library (step of InitializeDll); returns the code.
    uint32_t LoadLanguage(void* mlGetStlPath, const std::string& checkerPath, std::string& langPath,
                          std::string& name, std::string& folder);
    uint32_t LoadVision(const std::string& checkerPath, const std::string& langPath, std::string& name,
                        std::string& folder);
    void PrintCode(uint32_t code, const std::string& name, const std::string& folder);

    CDataCheckEngine* m_engine = nullptr;
    int16_t m_initialised = 0;
};

// Resolver handed to the vision-check library.
extern "C" void* VaGetHostApi(const char* name);
// Sends "Error : %08X" and a text (filled with up to two parameters) to the log line.
void PrintInterfaceCode(BDataCheckIF* itf, uint32_t code, unsigned textId, const char* p1 = nullptr,
                        const char* p2 = nullptr, bool warningHeader = false);
