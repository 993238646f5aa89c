// The window's controls by role, and the scenario's events, from the model
// module's tables (model.windows.controls and .events, made from the rows
// and the scenario parser's own vocabulary): the page names a control by
// what it is for ("setpoint", "gain", "auto"), never by the window's name
// for it, and a scenario event says which control it acts on and how.
//
// A control: { role, name (the window's), kind ('faceplate' | 'tuning' |
// 'button'), index (faceplate member or tuning slider), low, high, small,
// large, start }. An event's syntax: { name, arguments, indexed (its first
// argument a faceplate member), roles (for an indexed event, member i's
// role is roles[i]), act ('change' | 'drag' | 'release' | 'click'), high }.

export class Controls {
  constructor(windows) {
    this.list = windows.controls;
    this.byRole = new Map(windows.controls.map((c) => [c.role, c]));
    this.byName = new Map(windows.controls.map((c) => [c.name, c]));
    this.events = windows.events;
    this.syntax = new Map(windows.events.map((e) => [e.name, e]));
  }

  role(role) {
    const control = this.byRole.get(role);
    if (!control) throw new Error(`the window has no control for "${role}"`);
    return control;
  }

  // The control the window calls `name`, or undefined (not a control).
  named(name) {
    return this.byName.get(name);
  }

  // The sliders of a kind ('faceplate' or 'tuning'), in their index order.
  sliders(kind) {
    return this.list.filter((c) => c.kind === kind).sort((a, b) => a.index - b.index);
  }

  // The scenario event `act` on the control for `role` makes, applied
  // before tick `tick`: { tick, kind, args }.
  eventOf(role, act, position, tick) {
    for (const syntax of this.events) {
      const member = syntax.roles.indexOf(role);
      if (syntax.act !== act || member < 0) continue;
      const args = syntax.indexed ? [member] : [];
      if (syntax.high > 0) args.push(position);
      return { tick, kind: syntax.name, args };
    }
    throw new Error(`no event does "${act}" on "${role}"`);
  }

  // What an event does: the role of the control it acts on, the act, and
  // the position it acts with (undefined for none).
  target(event) {
    const syntax = this.syntax.get(event.kind);
    if (!syntax) throw new Error(`unknown event ${event.kind}`);
    const role = syntax.indexed ? syntax.roles[event.args[0]] : syntax.roles[0];
    if (role === undefined) throw new Error(`${event.kind}: no faceplate member ${event.args[0]}`);
    const position = syntax.high > 0 ? event.args[syntax.indexed ? 1 : 0] : undefined;
    return { role, act: syntax.act, position };
  }
}

// Applies a scenario event ({tick, kind, args}, as lab.js's parse gives it)
// to the controls, as the operator's input would: the slider's completed
// change, its thumb held or let go, the button's click. `controlFor(role)`
// gives the control to act on: the window's scroll bar or button (the page,
// its lessons and files, the test hook), or a stand-in with the same four
// methods that acts on the model alone (the tests under node).
export function applyEvent(controls, event, controlFor) {
  const { role, act, position } = controls.target(event);
  const control = controlFor(role);
  switch (act) {
    case 'change': return control.change(position);
    case 'drag': return control.dragThumbTo(position);
    case 'release': return control.releaseThumb();
    case 'click': return control.click();
  }
  throw new Error(`${event.kind}: unknown act "${act}"`);
}

// What an act on a control does to the model: the model's operator action
// (model.js) for the control's kind and index, or its button's role.
export function actOnModel(model, control, act, position) {
  const i = control.index;
  if (control.kind === 'faceplate') {
    if (act === 'change') return model.changeSlider(i, position);
    if (act === 'drag') return model.dragSlider(i, position);
    if (act === 'release') return model.releaseSlider(i);
  } else if (control.kind === 'tuning') {
    if (act === 'change') return model.changeTuning(i, position);
  } else if (act === 'click') {
    if (control.role === 'auto') return model.clickAuto();
    if (control.role === 'manual') return model.clickManual();
  }
  throw new Error(`the model has no action "${act}" for "${control.role}"`);
}
