#pragma once
// Stored IMAGE blobs that once made QIV allocate far too much or read past a colour table
// (found by fuzzing the thumbnail reader), as hex; shared by every test that reads thumbnails.

// 47 bytes that declared 1536 x 16384 pixels stored top-down: 96 MB.
inline const char* const kTopDownHeaderHex =
    "424d00feffff3000feffff30ffdfffffffff000600c001001800004d00feffff30ffdfffffffff00060000000400"
    "00";

// 63 bytes of an 8-bit picture with one colour and pixels past the end of the file.
inline const char* const kShortPaletteHex =
    "424d5e000000003c800046000000280000000500000003000000010008000000000018000000130b0000ff00010001"
    "00"
    "00000100000002424dffffffff5e00";

// 125 bytes that declared 5 x 5963779 pixels at 24 bits: 119 MB for each load of the record.
inline const char* const kHugeHeaderHex =
    "424d5e0000000000000046000000280000000500000003005b00010018000000000008000000a1edfa0000130b00"
    "000000000046000000280000000500000003005b00010008002000000018000000c8edfa0000130b000004000000"
    "2f00000000ff0000040000002f00000000ffffff01030001000203000102000000";
