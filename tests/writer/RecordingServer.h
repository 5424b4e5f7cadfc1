#pragma once

#include "OleTypes.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A stand-in automation server that answers every member of every object
// and records each call as one line:
//   <object>.<Member> <kind> (<arguments in logical order>)
// kind is get, put or method; positional arguments are listed first to
// last, named ones as Name:=value, the value of a put as =value. Values
// show their type: 5s (2-byte integer), 5l (4-byte), 5d (double), T/F,
// 'text', <object>, err. An object a call answers is named after the
// member that made it ("Cells", "Add", ...); the application is "App".
// Count answers the set worksheet count (4-byte); Address answers the texts
// "addr1", "addr2", ... in turn.
class CRecordingServer {
public:
    CRecordingServer();
    ~CRecordingServer();
    CRecordingServer(const CRecordingServer&) = delete;
    CRecordingServer& operator=(const CRecordingServer&) = delete;

    // Registers as "Excel.Application" (replacing whatever was there) and
    // unregisters when destroyed.
    void Register();

    std::vector<std::string> Calls() const;
    // The member names looked up, one line each: <object>.<Member>.
    std::vector<std::string> LookUps() const;
    // Forgets the calls and the look-ups.
    void ClearCalls();
    // Members that fail from now on (DISP_E_EXCEPTION).
    void Refuse(const std::string& member);
    void SetWorksheetCount(int count);
    // Faults of the calling convention the server has seen (a put without
    // its one named argument -3, a name look-up with the wrong count...).
    std::vector<std::string> Faults() const;

    struct SState;

private:
    std::shared_ptr<SState> m_state;
};
