#pragma once
// Makes the toolkit's components nameable in prefab and scene JSON ("Rotate", "TargetFPS", ...).
// Safe to call more than once.
void RegisterToolkitComponents();
