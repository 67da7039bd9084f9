#pragma once

// The compatible ("twain") acquisition of the image manager over the same
// SANE devices as the direct one: a page type chooses the scanner's mode and
// depth and the picture's colours, a file type the written format.
//
//     kforms::imaging::ScanControl scan;
//     if (scan.ScannerAvailable())
//         scan.StartScan(path, kforms::imaging::kFileTiff, kforms::imaging::kPageGray8, false);
//
// Page types: 1 black and white, 2 16 grey tones, 3 256 grey tones, 4 256
// colours, 5 true colour, 6 16 colours. File types: 1 TIFF, 2 fax (a one-bit
// TIFF), 3 BMP, 6 JPEG.

#include <QImage>
#include <QString>

#include <cstdint>

namespace kforms::imaging {

enum PageType : int32_t { kPageBlackWhite = 1, kPageGray4 = 2, kPageGray8 = 3, kPageColor8 = 4, kPageTrueColor = 5,
                          kPageColor4 = 6 };
enum FileType : int32_t { kFileTiff = 1, kFileFax = 2, kFileBmp = 3, kFileJpeg = 6 };

/// The error number of a scanner that is not there or does not work.
inline constexpr int32_t kScannerNotReady = 1101;

class ScanControl {
public:
    /// True when a scanner is connected.
    bool ScannerAvailable() const;
    /// The device selection, always asked; the choice becomes the default.
    void ShowSelectScanner();
    /// The default scanner's properties, stored for later scans.
    void ShowScanPreferences();
    /// Scans the default scanner's bed into `path`, after its pre-scan
    /// window when `showSetup`. False when the user cancelled (no file). A
    /// scanner that cannot be reached or fails raises kScannerNotReady.
    bool StartScan(const QString &path, int32_t fileType, int32_t pageType, bool showSetup);
};

/// The picture in the page type's colours (0 or another value: as it is).
QImage ToPageType(const QImage &picture, int32_t pageType);
/// Writes the picture as the file type, in the page type's colours; raises
/// when it cannot be written.
void SaveAs(const QImage &picture, const QString &path, int32_t fileType, int32_t pageType);

} // namespace kforms::imaging
