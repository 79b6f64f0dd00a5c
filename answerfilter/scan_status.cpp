/*
 * Maps a scan status to the fixed fatal text printed on standard error, or an empty text for ok.
 */
#include "scan_status.h"

const char* scanMessage(ScanStatus status) {
    switch (status) {
        case ScanStatus::readFailed: return "input in flex scanner failed";
        case ScanStatus::bufferOverflow: return "fatal error - scanner input buffer overflow";
        case ScanStatus::ok: break;
    }
    return "";
}
