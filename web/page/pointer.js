// The kind of pointer that last went down anywhere on the page: 'mouse',
// 'pen' or 'touch' (null before the first). A finger's tap on the window's
// grey, or on the button that opens the description, is handled apart from
// a mouse's click.

let lastPointer = null;

// Follows the pointers from now on (called once, at the start).
export function followPointer() {
  document.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType || 'mouse'; }, true);
}

export const lastPointerType = () => lastPointer;
