// Written by tools/themes/build-themes from tools/themes/*.json; the same
// strings as assets/themes/*.theme (a test compares them). Do not edit.

#include "themes/default_themes.h"

namespace sw {

const char* const DefaultThemes::LIGHT_COMPACT =
    "9AYAAEJaaDkxQVkmU1m3ikjKAANnX4AQABAEf/A/AAAKO+/"
    "fqkACPaogIMNDIaZNAMQ000aGjBoBGRqFNIAaA0PUaDDQyGmTQDENNNGhowRJETRE/UyaTNAjDSeU/"
    "SN4JmKvWa88DEqCXypHdhCtszlGdO3dNWq5ENHhLzVdu2W7KkmUq5DRPiU3N1eSBV44HB68asZ12ndEO4gvmDwR4j5A6fCe6PrL6YBUp"
    "YKG2zsGECGMu7/ho0aF3MZTZqxiv2zTHj+t+fdMWI49fNGtMsd1f/t3dm39bP2od8EkEfShU6MVCIxBkUT6R/"
    "h7ylB+2MgrJNI0ITwRjawjRfnz2Rtx+AthyuGWnTpa+"
    "vls6hw2ucLPdArJBDHpCJLymbAyw9E4052JVUB7GANefcmI8UWMgV4PVJrOjBbFUI8EydaAUZ0zp03Ca1B7acgVW8TXOgZ4nnUHMi045"
    "nKvUCcGLAfQqkRbQZ2xECBDRIqdHaYOqW4kPTH00gZta46WT5yh3b4vlkvavdPeVdxIUnmHPpiR7fA2liKwkILCoc2w63EJwFxKRodaa"
    "JQHTEAVc7jOwkXEsOBlEDcrjZvwjGQMwCCa3POuMZIcUCUieBN83gwXhPL6ta0QC0D0A+"
    "4FGQMFvaYo2ZJ66A2BeUKgBWFBf5BoxnVEDXxysjsiPsdMUey6B+C7kinChIW8UkZQ";
const char* const DefaultThemes::DARK_COMPACT =
    "9AYAAEJaaDkxQVkmU1n4i2SIAANoX4AQABAEf/A/AAAKO+/"
    "fqkACPao2oYGpoT1HhCgAAAABojTE0BUaAADRoAw0Mhpk0AxDTTRoaMEShRPTUP1NJ6kxNqejJMaPSMxC4q9hsvqv1EgnZjRG+"
    "JKbprlGMrlhSyQqaQ/"
    "Ct+EmuHnwmU5oQstyWq89UypAnybDB0ThlhjuE74DmQE3g+SPuPmDp7JyRpz0+bWA3SbPN6UExPizTkaZVyFvab8qNMwE+"
    "uRzM0kkfHHcVYjl1fSNNPvPt7dl69+WWP8E8Ikip7URTpIRUIjEGRRPhHkcZRQfxjIKyTSNBCeaMa1EaH+99A0n/"
    "4akr9YaTK9+"
    "lrfND6LnKUB8YRkgR3gKWRsJMFWcaEVaHWAs98yQxIfYsNLQyyNPlcStSaBlTVbK35qpKaHXcjWKqFNLX4TdTmpUsAySdTeJzYRDCzAV"
    "dXq5CqUJhdRg+"
    "UamGfeFtTTVJbtJnQiwrpgU2qgVY0woBECBqMiK5sajbnqZuimwC30hkLwHisrNekYAlAjcQ0LaK5UVcV0gErDUBREZEpy2a5a19wrSp"
    "EsO8MdmmDkQBGmE0Yw9G1FrJsyFTBAJTV9t7ZYJt2CFBDxJnMwYL5Tf8VrWIBWBvPyCUMAYLas1o1kZw5g1BecKQApqoFuINDXOuIGzl"
    "hVHGI8TprR22QP0XckU4UJD4i2SIA==";

}  // namespace sw
