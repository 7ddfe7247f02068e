#!/usr/bin/env python3
"""Fails when a screen module (a folder under app/modules with a bindings/ folder) includes a header of another
screen module, unless the pair is one of KNOWN below with its reason. A known pair that no longer occurs fails
too, so the list only shrinks. Modules without bindings/ (records and their services, the shop session) may be
included by any screen."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"app/modules/([^/"]+)/[^"]*"', re.M)

# (screen, included screen): why it stays.
KNOWN = {
    ("login", "pdpa"): "sign-in keeps the signed-in user through the consent screen's user repository",
    ("main", "weighing"): "the home loads the held-bill codes through the weighing screen's service",
    ("main", "store_setting"): "the home loads the bill settings through the bill-setting screen's service and record",
    ("tool", "store"): "the tools menu is built with the store menu's services (MenuScreenServices)",
    ("weighing_add", "weighing_add_item"): "the scale list opens the scale editor with its argument record",
    ("camera_add", "camera_add_item"): "the camera list opens the camera form with its argument record",
    ("weighing_add_item", "weighing"): "a removed scale is dropped from the open weighing screen's controller",
    ("weighing_bluetooth", "weighing_add_item"): "the Bluetooth picker hands its scale to the scale editor's controller",
    ("weighing_bluetooth", "weighing_serial"): "the Bluetooth picker lists its devices in the serial picker's rows",
    ("weighing_serial", "weighing_add_item"): "the serial picker hands its scale to the scale editor's controller",
    ("weighing_summary", "signature_report"): "the bill summary opens the signature screen's controller for a bill",
    ("weighing_summary", "store_setting"): "the bill summary edits the bill through the bill-setting screen's service",
    ("weighing_summary", "weighing"): "the bill summary saves the bill through the weighing screen's service",
    ("weighing_summary", "weighing_detail"): "the bill summary saves a single bill's signatures through the bill detail's controller",
    ("weighing_detail", "weighing"): "the bill detail saves and confirms through the weighing screen's service and checks prices by its rules",
    ("weighing_detail", "car_add"): "the bill detail's picked car comes back in the car list's route record",
    ("printer_setting", "store_setting"): "the print settings read the shop's copy mode through the bill-setting screen's service",
    ("weighing", "print_helper"): "the weighing screen offers the preset texts as chips through the preset screen's service",
    ("weighing", "truck"): "the weighing screen's picked truck is the truck list's full record",
    ("weighing", "inventory"): "the weighing screen sells stock packs through the stock screen's pack read and its pack records",
    ("main", "car_add"): "the home loads the shop's cars through the car list's record and service",
    ("car_add_item", "car_add"): "the car form edits the car list's record through its car service and shop reads",
    ("car_add_item", "truck"): "the car form offers the provinces through the truck form's reader of the same asset",
    ("weighing", "car_add"): "the weighing screen's picked car is the car list's record, opened with its route record",
    ("weighing_manual", "weighing_manual_product_search"): "the manual item page writes its line into the manual bill's controller",
    ("weighing_manual", "weighing"): "the manual item page saves its line through the weighing screen's service and photo upload, and composes its camera object",
    ("weighing_manual_product_search", "weighing"): "the manual bill loads its QC state, saves and pays through the weighing screen's service, payment dialog and price rules",
    ("weighing_manual_product_search", "print_helper"): "the manual bill offers the bill remarks as chips through the preset screen's service",
    ("weighing_manual", "inventory"): "the manual item page offers a sale's stock packs through the stock screen's service and records",
    ("weighing_manual", "print_helper"): "the manual item page's QC request offers the saved QC remarks through the preset screen's service",
    ("advance_delete", "weighing"): "a bill line is deleted through the weighing screen's service",
    ("bill_list", "weighing"): "the bill list loads its pages through the weighing screen's service",
    ("weighing_in_out", "weighing"): "the in/out list loads and deletes the pending bills through the weighing screen's service",
    ("weighing_preload", "weighing"): "the transit page reloads the in/out list below it through the weighing screen's pending list",
    ("weighing_in_out", "car_add"): "the in/out list answers the car list's question about pending car numbers",
    ("weighing_manual_product_search", "inventory"): "the manual bill's landscape weighing side reads a sale's stock packs through the stock screen's pack read",
}


def screens(modules):
    return {m for m in os.listdir(modules) if os.path.isdir(os.path.join(modules, m, "bindings"))}


def scan(modules):
    """{(screen, included screen): [files]} for every include of one screen module by another."""
    names = screens(modules)
    found = {}
    for screen in sorted(names):
        for folder, _, files in os.walk(os.path.join(modules, screen)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    if target != screen and target in names:
                        found.setdefault((screen, target), []).append(os.path.relpath(path, modules))
    return names, found


def main(argv):
    if len(argv) != 2:
        print("usage: check_screen_modules.py <application folder>")
        return 2
    modules = os.path.join(argv[1], "app", "modules")
    if not os.path.isdir(modules):
        print(f"no modules folder: {modules}")
        return 2
    names, found = scan(modules)
    if not names:
        print(f"no screen module under {modules}")
        return 2
    faults = 0
    for (screen, target), files in sorted(found.items()):
        reason = KNOWN.get((screen, target))
        if reason:
            print(f"known: {screen} -> {target}: {reason}")
            continue
        faults += 1
        for path in files:
            print(f"{path}: includes a header of the screen module {target}")
    stale = sorted(pair for pair in KNOWN if pair not in found and pair[0] in names)
    for screen, target in stale:
        print(f"known pair no longer found, remove it: {screen} -> {target}")
    print(f"{len(names)} screen modules, {faults} new screen includes, {len(stale)} stale known pairs")
    return 1 if faults or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
