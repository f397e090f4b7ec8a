// AdaptSpecialScreen: the extra side room of phones whose screens are much longer than 16:9 and
// have a notch (iPhones with s > 2.1 get 55 design pixels), as AdaptSpecialPosition uses it.
// Main thread only.
#pragma once

class AdaptSpecialScreen {
 public:
  // 0 unless full screen; logs "Application.platform:<name>"; on iPhone also logs
  // "SystemInfo.deviceModel:<model>" and answers GetIphoneLenght(); elsewhere 0.
  static int GetSpecialLenght();
  static int GetAndroidLenght() { return 0; }
  // 55 when s > 2.1, else 0.
  static int GetIphoneLenght();
};
