#pragma once

class MvObject;
class MvRaport;

// A received value of another class than the object that refers to it.
void ReportTypeMismatch(MvRaport* report, MvObject* object, MvObject* item, int id);
