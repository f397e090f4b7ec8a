// Registers the tweens of this folder with the class registry, so scenes and templates can
// create them by name ("TweenIntText", …) and set their from, to, format, duration, delay,
// curve and time-scale choice. Main thread only.
#pragma once

void RegisterTweenClasses();
